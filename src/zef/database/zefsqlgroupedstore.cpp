/*
 * Stores named SQL statements in categories, runs them through a database executor and moves them
 * to and from folders of .sql files. A call to run something goes through GetExecData, which turns
 * a name into its text and picks the transaction, then, in the overloads taking parameter lists,
 * through SetParameters, which adds the shared parameters the text uses, and last to the
 * controller. Items refer to their category by its index in the category list, so reordering that
 * list has to renumber the items. Names are compared without regard to case and are kept unique
 * within a category by the item setters. The message handler and the main executor provider are
 * shared by all stores in the process.
 */
#include "zefsqlgroupedstore.h"

#include "sqltextutils.h"
#include "zefsqltokenizer.h"
#include "zef/common/datetime.h"
#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

// Has to stand before the include: it maps the unsuffixed pcre2 names to the 16-bit library, whose
// code units match QString's UTF-16.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <pwd.h>
#include <unistd.h>

namespace zef {

namespace {

TzefSQLGroupedStore::MessageHandler &messageHandler()
{
  // A static inside the function is built on first use, so a handler can be set even while other
  // globals are still being initialised.
  static TzefSQLGroupedStore::MessageHandler handler;
  return handler;
}

TzefSQLGroupedStore::ExecutorProvider &mainExecutorProvider()
{
  static TzefSQLGroupedStore::ExecutorProvider provider;
  return provider;
}

QString currentUserName()
{
  // The environment wins over the account database, and the result is empty when neither gives a
  // name.
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) {
    if (const passwd *pw = getpwuid(geteuid()))
      name = QString::fromLocal8Bit(pw->pw_name);
  }
  return name;
}

// Comments and literals cannot hold parameters: they are blanked out before the text is
// searched, so a name mentioned in a comment is not sent as a parameter the statement
// does not have.
QString maskCommentsAndLiterals(const QString &sql)
{
  TzefSQLTokenizer tz;
  tz.SetSQL(sql);
  QString text = tz.SQL();
  for (const TzefSQLToken *t : tz.TokenList()) {
    switch (t->TokenType()) {
    case TzefSQLTokenType::sttSingleLineComment:
    case TzefSQLTokenType::sttBlockComment:
    case TzefSQLTokenType::sttString:
    case TzefSQLTokenType::sttQuotedString: {
      // Token positions are 1-based with the end included, so a token at 5 to 9 blanks indexes 4
      // to 8. Overwriting instead of removing keeps the length, so the positions of later tokens
      // still fit, and the cap keeps the loop inside the text.
      const int from = t->BeginPos() - 1;
      const int to = std::min<int>(t->EndPos(), int(text.size()));
      for (int i = from; i < to; ++i)
        text[i] = u' ';
      break;
    }
    default:
      break;
    }
  }
  return text;
}

// A compiled PCRE2 (16-bit) pattern.
class Regex
{
public:
  explicit Regex(const QString &pattern)
  {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // UCP makes \b treat accented letters as word characters, and MATCH_INVALID_UTF lets a subject
    // with a lone surrogate be searched instead of failing. The length is passed explicitly, so
    // the pattern need not be terminated.
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                          PCRE2_CASELESS | PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    // Raising here skips the destructor, which is fine because there is no compiled code or match
    // data to free yet.
    if (!FCode) {
      PCRE2_UCHAR buffer[256];
      pcre2_get_error_message(error, buffer, 256);
      ZEF_RAISE(EZEFException, QStringLiteral("Invalid regular expression %1: %2")
                                 .arg(pattern, QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer))));
    }
    // One match block serves all calls of Matches, which writes to it although it is const, so an
    // object must not be used by two threads at once.
    FMatch = pcre2_match_data_create_from_pattern(FCode, nullptr);
  }
  ~Regex()
  {
    pcre2_match_data_free(FMatch);
    pcre2_code_free(FCode);
  }
  Regex(const Regex &) = delete;
  Regex &operator=(const Regex &) = delete;

  bool Matches(const QString &subject) const
  {
    // No match and a matching error both come back negative, so an error counts as not found.
    return pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(subject.utf16()), PCRE2_SIZE(subject.size()), 0, 0,
                       FMatch, nullptr) >= 0;
  }

private:
  pcre2_code *FCode = nullptr;
  pcre2_match_data *FMatch = nullptr;
};

// Every character that is not a word character is written as \x{hhhh}, so a name is
// always matched literally.
QString regexLiteral(const QString &name)
{
  // For example, A-B becomes A\x{2d}B.
  QString out;
  for (QChar c : name) {
    if (c.isLetterOrNumber() || c == u'_')
      out += c;
    else
      out += QStringLiteral("\\x{%1}").arg(uint(c.unicode()), 0, 16);
  }
  return out;
}

// A category or item name becomes a folder or file name on export: it may not climb out
// of the export folder.
void checkPathName(const QString &name)
{
  if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
    ZEF_RAISE(EZEFException, QStringLiteral("Name %1 cannot be used as a file name").arg(name));
}

} // namespace

// ---- TzefSQLItem -----------------------------------------------------------------------

TzefSQLGroupedStore *TzefSQLItem::Store() const { return FCollection ? FCollection->Owner() : nullptr; }

void TzefSQLItem::changed()
{
  if (FListener)
    FListener->ItemChanged(this);
}

// Moves the item to another category. Outside loading, an index out of range or a category that
// already holds the same name leaves the item where it was, without a message, so a caller has to
// read the category back to know. A nameless item skips the name check, which lets an import set
// the category first and the name afterwards.
void TzefSQLItem::SetCategory(int AValue)
{
  TzefSQLGroupedStore *store = Store();
  if (!store) {
    FCategory = AValue;
    return;
  }
  if (!store->Loading()) {
    if (AValue < 0 || AValue >= store->Categories().Count())
      return;
    const TzefSQLItems &items = store->SQLitems();
    for (int i = 0; i < items.Count() && !FName.isEmpty(); ++i) {
      const TzefSQLItem *it = items.Items(i);
      if (it != this && it->FCategory == AValue && sqltext::SameText(it->FName, FName))
        return;
    }
  }
  FCategory = AValue;
  changed();
}

// A name already used in the same category is refused with a message and the old name stays;
// callers detect this by comparing Name() afterwards, as importFolder does. The item itself is
// left out of the search, so changing only the letter case of its name works. Unlike the checks in
// SetCategory, this one also runs while the store is loading.
void TzefSQLItem::SetName(const QString &AValue)
{
  if (AValue == FName)
    return;
  if (TzefSQLGroupedStore *store = Store()) {
    const TzefSQLItems &items = store->SQLitems();
    for (int i = 0; i < items.Count(); ++i) {
      const TzefSQLItem *it = items.Items(i);
      if (it != this && it->FCategory == FCategory && sqltext::SameText(it->FName, AValue)) {
        TzefSQLGroupedStore::ShowMessage(QStringLiteral("Name %1 is existst!").arg(AValue));
        return;
      }
    }
  }
  FName = AValue;
  changed();
}

void TzefSQLItem::SetSQL(const QString &AValue)
{
  const TzefSQLGroupedStore *store = Store();
  // The modifier stamp changes only when the texts differ after trimming, and not while the store
  // is loading. The new text is stored and reported in either case.
  if ((!store || !store->Loading()) && sqltext::TrimBlanks(AValue) != sqltext::TrimBlanks(FSQL))
    FLastModifier = QStringLiteral("%1 (%2)").arg(currentUserName(),
                                                  FormatDateTime(QStringLiteral("yyyy.mm.dd hh:nn:ss"), Now()));
  FSQL = AValue;
  changed();
}

void TzefSQLItem::Assign(const TzefSQLItem &ASource)
{
  // Copies the fields directly instead of through the setters: the source's modifier stamp is
  // kept, names are not checked for clashes and no listener is told. The item's own collection and
  // listener are untouched.
  FCategory = ASource.FCategory;
  FName = ASource.FName;
  FSQL = ASource.FSQL;
  FLastModifier = ASource.FLastModifier;
  FEnableCache = ASource.FEnableCache;
  FMaxCacheItems = ASource.FMaxCacheItems;
}

// ---- TzefSQLItems ----------------------------------------------------------------------

TzefSQLItem *TzefSQLItems::Add()
{
  // Items are held by pointer, so the address returned here survives later additions; Delete and
  // Clear end it.
  FItems.push_back(std::make_unique<TzefSQLItem>(this));
  return FItems.back().get();
}

void TzefSQLItems::Delete(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Item index %1 out of range").arg(AIndex));
  FItems.erase(FItems.begin() + AIndex);
}

TzefSQLItem *TzefSQLItems::Items(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Item index %1 out of range").arg(AIndex));
  return FItems[size_t(AIndex)].get();
}

// ---- TzefCategories --------------------------------------------------------------------

int TzefCategories::IndexOf(const QString &S) const
{
  for (int i = 0; i < FNames.size(); ++i)
    if (sqltext::SameText(FNames.at(i), S))
      return i;
  return -1;
}

int TzefCategories::Add(const QString &S)
{
  // A duplicate, also one that differs only in case, gives a message and -1 instead of an index.
  if (IndexOf(S) >= 0) {
    TzefSQLGroupedStore::ShowMessage(QStringLiteral("Categories must be individual"));
    return -1;
  }
  FNames.append(S);
  return int(FNames.size()) - 1;
}

void TzefCategories::Assign(const QStringList &Source)
{
  // All pairs are compared before the list is replaced, so an exception leaves the old names in
  // place. Items are not renumbered: whoever replaces the list must see that their indexes still
  // fit it.
  for (int i = 0; i < Source.size(); ++i)
    for (int j = 0; j < i; ++j)
      if (sqltext::SameText(Source.at(i), Source.at(j)))
        ZEF_RAISE(Exception, QStringLiteral("Categories must be individual!"));
  FNames = Source;
}

// Moves a category name and renumbers the items so that each stays with its category. With A, B,
// C, D, Move(1, 3) gives A, C, D, B: items of 1 are parked at -100, 2 becomes 1, 3 becomes 2, and
// the parked ones become 3. An index out of range changes nothing.
void TzefCategories::Move(int CurIndex, int NewIndex)
{
  if (CurIndex == NewIndex || CurIndex < 0 || NewIndex < 0 || CurIndex >= Count() || NewIndex >= Count())
    return;
  constexpr int kMarked = -100;
  if (FOwner) {
    TzefSQLItems &items = FOwner->SQLitems();
    // Writes FCategory directly, since SetCategory could refuse an intermediate step because of
    // equal names.
    auto renumber = [&](int from, int to) {
      for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->FCategory == from)
          items.Items(i)->FCategory = to;
    };
    // Parking keeps the moved items apart; otherwise they would mix with those of the neighbour
    // shifted into their number.
    renumber(CurIndex, kMarked);
    if (CurIndex < NewIndex) {
      // The order matters: each step fills the number just vacated. Going from the far end, items
      // of 3 would become 2 and then be swept on to 1.
      for (int c = CurIndex + 1; c <= NewIndex; ++c)
        renumber(c, c - 1);
    } else {
      // The mirror case runs downwards: Move(3, 1) turns 2 into 3, then 1 into 2, which frees 1
      // for the parked items.
      for (int c = CurIndex - 1; c >= NewIndex; --c)
        renumber(c, c + 1);
    }
    renumber(kMarked, NewIndex);
  }
  FNames.move(CurIndex, NewIndex);
}

// ---- TzefSQLGroupedStore ---------------------------------------------------------------

TzefSQLGroupedStore::TzefSQLGroupedStore()
{
  // Gives index 0 a category from the start, the one findItem uses when no category is given.
  FCategories.Add(QStringLiteral("Default"));
}

TzefSQLGroupedStore::~TzefSQLGroupedStore()
{
  if (FCommonParams)
    FCommonParams->RemoveNotifyObject(this);
}

void TzefSQLGroupedStore::SetMessageHandler(MessageHandler AHandler) { messageHandler() = std::move(AHandler); }

void TzefSQLGroupedStore::ShowMessage(const QString &AText)
{
  if (messageHandler())
    messageHandler()(AText);
  else
    qWarning().noquote() << AText;
}

void TzefSQLGroupedStore::SetMainExecutorProvider(ExecutorProvider AProvider)
{
  mainExecutorProvider() = std::move(AProvider);
}

void TzefSQLGroupedStore::SetCommonParams(TzefSQLCommonParams *AValue)
{
  if (AValue == FCommonParams)
    return;
  // Registered only to hear of the set's destruction.
  if (FCommonParams)
    FCommonParams->RemoveNotifyObject(this);
  FCommonParams = AValue;
  if (FCommonParams)
    FCommonParams->AddNotifyObject(this);
}

// Nothing to do on a change, because SetParameters reads the current values at each call.
void TzefSQLGroupedStore::ParamsChanged(TzefSQLCommonParams *) {}

void TzefSQLGroupedStore::ParamsDestroyed(TzefSQLCommonParams *ASender)
{
  if (ASender == FCommonParams)
    FCommonParams = nullptr;
}

IzefSQLStoreExecutor *TzefSQLGroupedStore::DatabaseController() const
{
  // A controller set on this store wins. Otherwise the provider is asked anew on each call, and
  // the result is null when there is no provider or it returns null.
  if (FDatabaseController)
    return FDatabaseController;
  return mainExecutorProvider() ? mainExecutorProvider()() : nullptr;
}

IzefSQLStoreExecutor *TzefSQLGroupedStore::requireController() const
{
  IzefSQLStoreExecutor *c = DatabaseController();
  if (!c)
    ZEF_RAISE(EZEFException, QStringLiteral("No database controller for the SQL store"));
  return c;
}

void TzefSQLGroupedStore::Assign(const TzefSQLGroupedStore &ASource)
{
  // Without this check, clearing the items below would also empty the source.
  if (&ASource == this)
    return;
  SetCommonParams(ASource.FCommonParams);
  FDefaultTransaction = ASource.FDefaultTransaction;
  // Takes the resolved controller, so a source that relies on the main provider passes on the
  // executor it gets at this moment, and the copy stays with it.
  FDatabaseController = ASource.DatabaseController();
  FCategories.Assign(ASource.FCategories.Strings());
  FSQLitems.Clear();
  for (int i = 0; i < ASource.FSQLitems.Count(); ++i)
    FSQLitems.Add()->Assign(*ASource.FSQLitems.Items(i));
}

// ---- lookup ----------------------------------------------------------------------------

TzefSQLItem *TzefSQLGroupedStore::findItem(const QString &AName, int ACategory) const
{
  // Looks up an item by name. A prefix up to the first backslash names the category and overrides
  // ACategory: Reports\List searches for List in Reports. Without a prefix, a negative category
  // means index 0. An unknown category raises an exception, while a missing item gives nullptr.
  int category = std::max(ACategory, 0);
  QString name = AName;
  const qsizetype slash = AName.indexOf(u'\\');
  if (slash >= 0) {
    const QString categoryName = AName.left(slash);
    name = AName.mid(slash + 1);
    category = FCategories.IndexOf(categoryName);
    if (category < 0)
      ZEF_RAISE(Exception, QStringLiteral("Category %1 is not found!").arg(categoryName));
  }
  for (int i = 0; i < FSQLitems.Count(); ++i) {
    TzefSQLItem *it = FSQLitems.Items(i);
    if (it->Category() == category && sqltext::SameText(it->Name(), name))
      return it;
  }
  return nullptr;
}

TzefSQLItem *TzefSQLGroupedStore::GetSQLItem(const QString &AName, int ACategory) const
{
  return findItem(AName, ACategory);
}

QString TzefSQLGroupedStore::GetSQL(const QString &AName, int ACategory) const
{
  // Unlike GetSQLItem, a missing statement is an error here.
  const TzefSQLItem *it = findItem(AName, ACategory);
  if (!it)
    ZEF_RAISE(Exception, QStringLiteral("SQL %1 not found!").arg(AName));
  return it->SQL();
}

QString TzefSQLGroupedStore::GetSQL(const QString &AName, const QString &ACategoryName) const
{
  const int category = FCategories.IndexOf(ACategoryName);
  if (category < 0)
    ZEF_RAISE(Exception, QStringLiteral("SQL category %1 not found!").arg(ACategoryName));
  // A category prefix inside AName still takes precedence over ACategoryName.
  return GetSQL(AName, category);
}

QList<TzefSQLItem *> TzefSQLGroupedStore::GetItemsAtCategory(int AIndex) const
{
  QList<TzefSQLItem *> result;
  for (int i = 0; i < FSQLitems.Count(); ++i)
    if (FSQLitems.Items(i)->Category() == AIndex)
      result.append(FSQLitems.Items(i));
  return result;
}

void TzefSQLGroupedStore::GetExecData(const QString &ASQL, Transaction ATransaction, bool ADirect,
                                      QString &OutputSQL, Transaction &OutputTransaction) const
{
  // With ADirect the argument is the SQL text itself; otherwise it is a statement name, searched
  // in category 0 unless it carries a category prefix. The resulting transaction is null when
  // neither the caller nor the store supplies one.
  OutputSQL = ADirect ? ASQL : GetSQL(ASQL, -1);
  OutputTransaction = ATransaction ? ATransaction : DefaultTransaction();
}

void TzefSQLGroupedStore::SetParameters(const QString &ASQL, const QStringList &AParamNames,
                                        const QList<Variant> &AParamValues, QStringList &OParamNames,
                                        QList<Variant> &OParamValues) const
{
  // Builds the full parameter lists: first the shared parameters that the text uses and the caller
  // did not give, then the caller's own. With FIRM and YEAR shared, a text using :FIRM and :ID and
  // a caller passing ID, the names become FIRM, ID.
  if (AParamNames.size() != AParamValues.size())
    ZEF_RAISE(EZEFException, QStringLiteral("%1 parameter names but %2 values")
                               .arg(AParamNames.size())
                               .arg(AParamValues.size()));
  // The output lists are emptied before the input is copied, so they must not be the caller's
  // input lists.
  OParamNames.clear();
  OParamValues.clear();
  if (FCommonParams) {
    const QString text = maskCommentsAndLiterals(ASQL).toUpper();
    const int count = FCommonParams->ParamCount();
    for (int i = 0; i < count; ++i) {
      const TzefSQLParam *p = FCommonParams->GetParam(i);
      if (p->Name().isEmpty())
        continue;
      // A value passed by the caller beats the shared one of the same name.
      const bool given = std::any_of(AParamNames.begin(), AParamNames.end(),
                                     [&](const QString &n) { return sqltext::SameText(n, p->Name()); });
      // The set lists its own parameters before its master's, so the first one met wins and the
      // hidden one is skipped.
      const bool already = std::any_of(OParamNames.begin(), OParamNames.end(),
                                       [&](const QString &n) { return sqltext::SameText(n, p->Name()); });
      if (given || already)
        continue;
      // The name must directly follow a colon and end at a word boundary: for FIRM the text :FIRM
      // matches, while :FIRMA and a plain column FIRM do not.
      const Regex used(QStringLiteral("\\b(?<=:)") + regexLiteral(p->Name()) + QStringLiteral("\\b"));
      if (used.Matches(text)) {
        OParamNames.append(p->Name());
        OParamValues.append(p->Value());
      }
    }
  }
  OParamNames.append(AParamNames);
  OParamValues.append(AParamValues);
}

// ---- running statements ----------------------------------------------------------------

namespace {
IzefSQLStoreExecutor::TransactionEnd endOf(bool ACommit)
{
  return ACommit ? IzefSQLStoreExecutor::TransactionEnd::deCommit : IzefSQLStoreExecutor::TransactionEnd::deNone;
}
} // namespace

int TzefSQLGroupedStore::ExecSQL(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                 const QList<Variant> &AParamValues, bool ACommit)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, nullptr, ADirect, sql, t);
  QStringList names;
  QList<Variant> values;
  SetParameters(sql, AParamNames, AParamValues, names, values);
  // ACommit only counts when there is a default transaction. Without one the executor gets a null
  // transaction and is told to commit.
  if (t)
    return requireController()->ExecSQL(sql, names, values, t, endOf(ACommit));
  return requireController()->ExecSQL(sql, names, values, nullptr, TransactionEnd::deCommit);
}

int TzefSQLGroupedStore::ExecSQL(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                 const QList<Variant> &AParamValues, Transaction ATransaction, bool ACommit)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, ATransaction, ADirect, sql, t);
  QStringList names;
  QList<Variant> values;
  SetParameters(sql, AParamNames, AParamValues, names, values);
  // Here ACommit is passed on as given, even when neither the caller nor the store has a
  // transaction.
  return requireController()->ExecSQL(sql, names, values, t, endOf(ACommit));
}

// Sends the statement without parameters: shared ones are added only by the overloads that take
// parameter lists, so a text with :NAME parameters belongs there.
int TzefSQLGroupedStore::ExecSQL(const QString &ASQL, bool ADirect, bool ACommit)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, nullptr, ADirect, sql, t);
  if (t)
    return requireController()->ExecSQL(sql, t, endOf(ACommit));
  return requireController()->ExecSQL(sql, nullptr, TransactionEnd::deCommit);
}

int TzefSQLGroupedStore::ExecSQL(const QString &ASQL, bool ADirect, Transaction ATransaction, bool ACommit)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, ATransaction, ADirect, sql, t);
  return requireController()->ExecSQL(sql, t, endOf(ACommit));
}

std::unique_ptr<TzefDataSet> TzefSQLGroupedStore::ExecSQLResult(const QString &ASQL, bool ADirect,
                                                                const QStringList &AParamNames,
                                                                const QList<Variant> &AParamValues)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, nullptr, ADirect, sql, t);
  QStringList names;
  QList<Variant> values;
  SetParameters(sql, AParamNames, AParamValues, names, values);
  // Runs in the store's default transaction, or with a null one when none is set.
  return requireController()->ExecSQLResultDataSet(sql, names, values, t);
}

std::unique_ptr<TzefDataSet> TzefSQLGroupedStore::ExecSQLResult(const QString &ASQL, bool ADirect,
                                                                const QStringList &AParamNames,
                                                                const QList<Variant> &AParamValues,
                                                                Transaction ATransaction)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, ATransaction, ADirect, sql, t);
  QStringList names;
  QList<Variant> values;
  SetParameters(sql, AParamNames, AParamValues, names, values);
  return requireController()->ExecSQLResultDataSet(sql, names, values, t);
}

std::unique_ptr<TzefDataSet> TzefSQLGroupedStore::openInDefault(const QString &ASQL, bool ADirect,
                                                                const QStringList &AParamNames,
                                                                const QList<Variant> &AParamValues)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, nullptr, ADirect, sql, t);
  QStringList names;
  QList<Variant> values;
  SetParameters(sql, AParamNames, AParamValues, names, values);
  // Unlike ExecSQLResult, passes a null transaction even when the store has a default one; t is
  // filled only because GetExecData returns both results.
  return requireController()->ExecSQLResultDataSet(sql, names, values, nullptr);
}

std::unique_ptr<TzefDataSet> TzefSQLGroupedStore::ExecSQLResult(const QString &ASQL, bool ADirect)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, nullptr, ADirect, sql, t);
  return requireController()->ExecSQLResultDataSet(sql, {}, {}, t);
}

std::unique_ptr<TzefDataSet> TzefSQLGroupedStore::ExecSQLResult(const QString &ASQL, bool ADirect,
                                                                Transaction ATransaction)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, ATransaction, ADirect, sql, t);
  return requireController()->ExecSQLResultDataSet(sql, {}, {}, t);
}

Variant TzefSQLGroupedStore::ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames,
                                           const QStringList &AParamNames, const QList<Variant> &AParamValues)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, nullptr, ADirect, sql, t);
  QStringList names;
  QList<Variant> values;
  SetParameters(sql, AParamNames, AParamValues, names, values);
  // A default transaction is committed after the read. To keep it open, use the overload with
  // ACommit set to false.
  if (t)
    return requireController()->ExecSQLResult(sql, AResultFieldNames, names, values, t, TransactionEnd::deCommit);
  return requireController()->ExecSQLResult(sql, AResultFieldNames, names, values);
}

Variant TzefSQLGroupedStore::ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames,
                                           const QStringList &AParamNames, const QList<Variant> &AParamValues,
                                           Transaction ATransaction, bool ACommit)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, ATransaction, ADirect, sql, t);
  QStringList names;
  QList<Variant> values;
  SetParameters(sql, AParamNames, AParamValues, names, values);
  return requireController()->ExecSQLResult(sql, AResultFieldNames, names, values, t, endOf(ACommit));
}

Variant TzefSQLGroupedStore::ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, nullptr, ADirect, sql, t);
  // Same commit rule as the overload with parameters, but shared parameters are not filled in.
  if (t)
    return requireController()->ExecSQLResult(sql, AResultFieldNames, t, TransactionEnd::deCommit);
  return requireController()->ExecSQLResult(sql, AResultFieldNames);
}

Variant TzefSQLGroupedStore::ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames,
                                           Transaction ATransaction, bool ACommit)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, ATransaction, ADirect, sql, t);
  return requireController()->ExecSQLResult(sql, AResultFieldNames, t, endOf(ACommit));
}

bool TzefSQLGroupedStore::execFirst(const QString &ASQL, bool ADirect, const QString &AFieldName,
                                    const QStringList &AParamNames, const QList<Variant> &AParamValues,
                                    Variant &AResult)
{
  QString sql;
  Transaction t = nullptr;
  GetExecData(ASQL, nullptr, ADirect, sql, t);
  QStringList names;
  QList<Variant> values;
  SetParameters(sql, AParamNames, AParamValues, names, values);
  // Cleared first, so a value left from an earlier call cannot pass for a result. The transaction
  // found above is not handed on.
  AResult = Variant();
  return requireController()->ExecSQLResultFirst(sql, AFieldName, names, values, AResult);
}

void TzefSQLGroupedStore::StartDefaultTransaction()
{
  // Without a default transaction this does nothing and does not even require a controller; commit
  // and rollback below behave alike.
  if (Transaction t = DefaultTransaction())
    requireController()->StartTransaction(t);
}

void TzefSQLGroupedStore::CommitDefaultTransaction()
{
  if (Transaction t = DefaultTransaction())
    requireController()->CommitTransaction(t, true);
}

void TzefSQLGroupedStore::RollbackDefaultTransaction()
{
  if (Transaction t = DefaultTransaction())
    requireController()->RollbackTransaction(t, true);
}

// ---- files -----------------------------------------------------------------------------

void TzefSQLGroupedStore::ExportToDirectory(const QString &ADir) const
{
  // Writes one folder per category, empty ones included, and one UTF-8 .sql file per item. Files
  // of the same name are overwritten and others stay. Names are checked as they come up, so an
  // exception can leave part of the export written.
  const QDir root(ADir);
  for (int c = 0; c < FCategories.Count(); ++c) {
    const QString category = FCategories[c];
    checkPathName(category);
    if (!root.mkpath(category))
      ZEF_RAISE(EZEFException, QStringLiteral("Cannot create folder %1").arg(root.filePath(category)));
    for (const TzefSQLItem *it : GetItemsAtCategory(c)) {
      checkPathName(it->Name());
      const QString path = root.filePath(category + u'/' + it->Name() + QStringLiteral(".sql"));
      QFile f(path);
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(it->SQL().toUtf8()) < 0)
        ZEF_RAISE(EZEFException, QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    }
  }
}

void TzefSQLGroupedStore::ImportFromDirectory(const QString &ADir)
{
  // The old content is dropped before anything is read, so a failing import leaves the store with
  // what was loaded up to then.
  FSQLitems.Clear();
  FCategories.Clear();
  FCategories.Add(QStringLiteral("Default"));
  QString dir = ADir;
  // QFileInfo gives an empty file name for a path ending in a slash, and that name becomes the
  // category of files lying directly in the root: /data/sql/ has to become /data/sql to give sql.
  // A lone slash is kept.
  while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
    dir.chop(1);
  importFolder(dir);
}

// Loads the .sql files of a folder and then its subfolders. The category is the name of the folder
// directly holding the file, so nesting is flattened: a/b/x.sql lands in b, and folders of the
// same name at different depths share one category.
void TzefSQLGroupedStore::importFolder(const QString &AFolder)
{
  const QDir folder(AFolder);
  const QString category = QFileInfo(AFolder).fileName();
  // Files come before folders, each sorted by name. This order decides the category indexes and
  // which of two clashing statements is kept.
  const QFileInfoList entries =
    folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
  for (const QFileInfo &fi : entries) {
    if (fi.isDir()) {
      importFolder(fi.filePath());
      continue;
    }
    if (fi.isHidden() || QStringLiteral(".") + fi.suffix().toUpper() != u".SQL")
      continue;
    QFile f(fi.filePath());
    if (!f.open(QIODevice::ReadOnly))
      ZEF_RAISE(EZEFException, QStringLiteral("Cannot read %1: %2").arg(fi.filePath(), f.errorString()));
    const QString text = QString::fromUtf8(f.readAll());
    // The category is created with its first .sql file, so folders without one add none. A folder
    // called Default joins index 0.
    int index = FCategories.IndexOf(category);
    if (index < 0)
      index = FCategories.Add(category);
    TzefSQLItem *item = FSQLitems.Add();
    // Must come before the name, because SetName looks for duplicates within the item's current
    // category.
    item->SetCategory(index);
    // Cuts only the last suffix, so a.b.sql gives a.b, the reverse of what the export appends.
    const QString name = fi.completeBaseName();
    item->SetName(name);
    if (item->Name() != name) {
      // The name was refused (a duplicate in another letter case): a nameless item could
      // never be addressed, so it is not kept.
      FSQLitems.Delete(FSQLitems.Count() - 1);
      continue;
    }
    item->SetSQL(text);
  }
}

void TzefSQLGroupedStore::LoadBuiltInStatements(const QString &ARoot)
{
  // The import runs inside BeginLoad and EndLoad so that built-in statements do not get the
  // current user as their modifier. The handler ends the loading state before passing the
  // exception on, so a failed import does not leave the store in it.
  BeginLoad();
  try {
    ImportFromDirectory(ARoot);
  } catch (...) {
    EndLoad();
    throw;
  }
  EndLoad();
}

} // namespace zef
