/*
 * Runs the search box of a grid or data set: typed keys are filtered by the field's type, and
 * Enter, the search button or a single-shot timer starts ExecuteSearch. That either moves to a
 * matching record (local search) or turns the text into a parameterised SQL condition, which goes
 * to a handler, the focused grid or the query itself. The settings object holds field, operator
 * and mode and calls back into the box when they change. The menu is addressed by position, so its
 * building, rebuilding and checking must agree on the order of its items.
 */
#include "zefgridsearch.h"

#include "zef/common/sysutils.h"
#include "zef/database/zefquery.h"
#include "zef/database/zefselectparser.h"
#include "zefgrid.h"
#include "zefgridhelper.h"

#include <QActionGroup>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace zef {

namespace {
// Must match what the constructor adds: modes at 0 and 1, separator at 2, operators from 3 to 11.
// RebuildFieldMenu deletes everything from 12 on, so a new fixed item or operator needs this
// number changed too.
constexpr int kFixedMenuItems = 12; // two modes, separator, nine operators

bool IsDateType(TzefFieldType t) { return t == TzefFieldType::ftDate || t == TzefFieldType::ftDateTime; }
// Decides only whether the prompt and the tool tip show the value in quotes; the SQL binds it as a
// parameter.
bool IsQuotedType(TzefFieldType t)
{
  return t == TzefFieldType::ftString || t == TzefFieldType::ftDate || t == TzefFieldType::ftTime ||
         t == TzefFieldType::ftDateTime;
}
bool IsFloatType(TzefFieldType t)
{
  return t == TzefFieldType::ftFloat || t == TzefFieldType::ftCurrency || t == TzefFieldType::ftFMTBcd;
}
bool IsNumericType(TzefFieldType t)
{
  return IsFloatType(t) || t == TzefFieldType::ftSmallint || t == TzefFieldType::ftInteger ||
         t == TzefFieldType::ftLargeint;
}

// Pads one-character parts: "0" → "01", a digit → "0" + digit.
QString PadParts(const QString &s)
{
  // Empty parts stay empty, so a trailing dash survives: "2024-3-" becomes "2024-03-".
  QStringList parts = s.split(u'-');
  for (QString &p : parts)
    if (p.size() == 1)
      p = p == QStringLiteral("0") ? QStringLiteral("01") : u'0' + p;
  return parts.join(u'-');
}
} // namespace

// ---- settings ---------------------------------------------------------------------------

TzefSearchProperties::TzefSearchProperties(TzefBarSearchEdit *AOwner) : TzefBasicSearchProperties(AOwner), FBox(AOwner)
{
  SearchFields().OnAfterAssign = [this](TzefSearchFields &) { FBox->RebuildFieldMenu(); };
}

void TzefSearchProperties::SetKeyPressInterval(unsigned value)
{
  FKeyPressInterVal = value;
  // An interval of 0 doesn't search at once: eventFilter then never starts the timer, and typing
  // alone triggers no search.
  FBox->FTimer.setInterval(int(value));
}

void TzefSearchProperties::SearchFieldNameChanged()
{
  FBox->UpdatePrompt();
  // The box follows the new field at once (emptied, see FieldChanged), not at the next key.
  if (DataSource() && DataSource()->FindField(SearchFieldName()))
    Field();
}

void TzefSearchProperties::FieldChanged(TzefField *AField)
{
  // A re-opened query gives new field objects; only another field empties the box.
  const QString name = AField ? AField->FieldName() : QString();
  // No field counts as an empty name, so going from a field to none empties the box as well.
  if (name.compare(FLastFieldName, Qt::CaseInsensitive) != 0)
    FBox->FEdit->clear();
  FLastFieldName = name;
}

// ---- box --------------------------------------------------------------------------------

TzefBarSearchEdit::TzefBarSearchEdit(QWidget *parent) : QWidget(parent)
{
  FProperties = std::make_unique<TzefSearchProperties>(this);
  auto *lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  FEdit = new QLineEdit(this);
  FSearchButton = new QToolButton(this);
  FClearButton = new QToolButton(this);
  FSettingsButton = new QToolButton(this);
  FSearchButton->setToolTip(QStringLiteral("Keresés"));
  FSearchButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  FClearButton->setToolTip(QStringLiteral("Keresés törlése"));
  FClearButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
  FSettingsButton->setToolTip(QStringLiteral("Keresési beállítások"));
  FSettingsButton->setPopupMode(QToolButton::InstantPopup);
  lay->addWidget(FEdit);
  lay->addWidget(FSearchButton);
  lay->addWidget(FClearButton);
  lay->addWidget(FSettingsButton);
  setFixedWidth(300);
  FEdit->setPlaceholderText(QStringLiteral("Nincs megadva metző"));
  FEdit->installEventFilter(this);
  FTimer.setSingleShot(true);
  // Each key press restarts this timer, so the search runs once typing has paused for the
  // interval.
  connect(&FTimer, &QTimer::timeout, this, [this] { ExecuteSearch(false); });
  connect(FSearchButton, &QToolButton::clicked, this, [this] { ExecuteSearch(false); });
  connect(FClearButton, &QToolButton::clicked, this, [this] { ClearSearch(); });

  FMenu = new QMenu(this);
  auto *modes = new QActionGroup(FMenu);
  QAction *local = FMenu->addAction(QStringLiteral("Helyi keresés"));
  QAction *narrow = FMenu->addAction(QStringLiteral("Szűkítéses keresés"));
  for (QAction *a : {local, narrow}) {
    a->setCheckable(true);
    modes->addAction(a);
    // The emptied search runs before the mode is switched, so it still works in the mode being
    // left: leaving narrowing search applies an empty condition first, which local search would
    // not do.
    connect(a, &QAction::triggered, this, [this, local] {
      FEdit->clear();
      ExecuteSearch(false);
      FProperties->SetLocalSearch(local->isChecked());
    });
  }
  FMenu->addSeparator();
  auto *ops = new QActionGroup(FMenu);
  for (int i = 0; i < SearchOperatorCount; ++i) {
    QAction *a = FMenu->addAction(SearchOperatorCaption(TzefSearchOperator(i)));
    a->setCheckable(true);
    a->setData(i);
    ops->addAction(a);
    // The menu position is cast straight to the operator, so the enum values must run from 0
    // without gaps.
    connect(a, &QAction::triggered, this, [this, i] { FProperties->SetSearchOperator(TzefSearchOperator(i)); });
  }
  connect(FMenu, &QMenu::aboutToShow, this, &TzefBarSearchEdit::PrepareMenu);
  FSettingsButton->setMenu(FMenu);
}

TzefBarSearchEdit::~TzefBarSearchEdit() = default;

TzefDatabaseController *TzefBarSearchEdit::Controller() const
{
  return TZefDBControllers::Instance().CheckController(DatabaseController);
}

// The saved copy is what ExecuteSearch puts back when a narrowing search ends up without a
// condition, since an active condition replaces the tool tip with its own description.
void TzefBarSearchEdit::SetHint(const QString &hint)
{
  setToolTip(hint);
  if (!FHintNoSave)
    FHint_Save = hint;
}

void TzefBarSearchEdit::RebuildFieldMenu()
{
  QList<QAction *> actions = FMenu->actions();
  // Walks a copy of the action list, so removing actions from the menu doesn't shift the indexes.
  // The separator before the fields goes too and is added again below.
  for (int i = kFixedMenuItems; i < actions.size(); ++i) {
    FMenu->removeAction(actions[i]);
    delete actions[i];
  }
  TzefSearchFields &fields = FProperties->SearchFields();
  if (fields.Count() == 0)
    return;
  FMenu->addSeparator();
  auto *group = new QActionGroup(FMenu);
  for (int i = 0; i < fields.Count(); ++i) {
    QAction *a = FMenu->addAction(fields.GetItem(i).Caption);
    a->setCheckable(true);
    a->setData(i);
    group->addAction(a);
    // The field is looked up by index when clicked, not captured, so the menu has to be rebuilt
    // whenever the list is assigned; OnAfterAssign does this.
    connect(a, &QAction::triggered, this,
            [this, i] { FProperties->SetSearchFieldName(FProperties->SearchFields().GetItem(i).FieldName()); });
  }
}

void TzefBarSearchEdit::PrepareMenu()
{
  const QList<QAction *> a = FMenu->actions();
  a[0]->setChecked(FProperties->LocalSearch());
  a[1]->setChecked(!FProperties->LocalSearch());
  for (int i = 0; i < SearchOperatorCount; ++i) {
    QAction *op = a[3 + i];
    const auto o = TzefSearchOperator(i);
    // Local search only distinguishes a whole-value match from a partial one, so just these two
    // operators are offered. Another operator chosen earlier stays set and acts as a partial match
    // in ExecuteSearch.
    op->setVisible(!FProperties->LocalSearch() || o == TzefSearchOperator::dsoEqual ||
                   o == TzefSearchOperator::dsoStartingWith);
    op->setChecked(o == FProperties->SearchOperator());
  }
  // Starts one past the fixed items to skip the separator; without search fields the loop doesn't
  // run.
  for (int i = kFixedMenuItems + 1; i < a.size(); ++i) {
    const int idx = a[i]->data().toInt();
    a[i]->setChecked(idx < FProperties->SearchFields().Count() &&
                     FProperties->SearchFields().GetItem(idx).FieldName().compare(FProperties->SearchFieldName(),
                                                                                  Qt::CaseInsensitive) == 0);
  }
}

// Floats are tested before the numeric types because IsNumericType includes them. A time-only
// field is no Date here and falls to Other, so its typing isn't filtered.
TzefBarSearchEdit::Kind TzefBarSearchEdit::FieldKind() const
{
  TzefField *f = FProperties->Field();
  if (!f)
    return Kind::None;
  const TzefFieldType t = f->DataType();
  if (IsDateType(t))
    return Kind::Date;
  if (IsFloatType(t))
    return Kind::Float;
  if (IsNumericType(t))
    return Kind::Integer;
  if (t == TzefFieldType::ftString || t == TzefFieldType::ftMemo)
    return Kind::Text;
  return Kind::Other;
}

// Tells whether the character may be typed. It may replace the character and ask for text in front
// of it: with a decimal comma, "." typed into an empty float box gives "0,".
bool TzefBarSearchEdit::FilterChar(QChar &ch, QString &insertBefore)
{
  insertBefore.clear();
  if (ch.unicode() < 32)
    return true;
  const Kind k = FieldKind();
  if (k == Kind::None)
    return false;
  const QString text = FEdit->text();
  if (k == Kind::Integer || k == Kind::Float) {
    if (ch == u'+')
      return false;
    // A minus sign is accepted only as the very first character.
    if (ch == u'-')
      return text.isEmpty();
  }
  if (k == Kind::Float) {
    if (ch == u'E' || ch == u'e')
      return false;
    const QChar ds = FormatSettings().DecimalSeparator;
    if (ch == u',' || ch == u'.')
      ch = ds;
    if (ch == ds) {
      if (text.contains(ds))
        return false;
      if (text.isEmpty())
        insertBefore = QStringLiteral("0");
      return true;
    }
    return ch.isDigit();
  }
  if (k == Kind::Integer)
    return ch.isDigit();
  if (k == Kind::Date) {
    const QChar sep = FormatSettings().DateSeparator;
    if (ch == u',' || ch == u'.')
      ch = sep;
    // A separator can't start the date or follow another one at the end of the text.
    if (ch == sep)
      return !text.isEmpty() && !text.endsWith(sep);
    return ch.isDigit();
  }
  return true;
}

void TzefBarSearchEdit::TypeChar(QChar ch)
{
  QString before;
  if (!FilterChar(ch, before))
    return;
  const Kind k = FieldKind();
  // FilterChar judges numbers as if characters were appended, so the cursor goes to the end first;
  // otherwise a digit could land in front of the minus sign. This also drops a selection, so
  // typing doesn't replace it.
  if (k != Kind::Text && k != Kind::Date)
    FEdit->end(false);
  FEdit->insert(before + ch);
}

bool TzefBarSearchEdit::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FEdit && event->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      ExecuteSearch(true);
      return true;
    }
    // Any key but Enter restarts the wait, including cursor keys.
    if (FProperties->KeyPressInterval() != 0)
      FTimer.start();
    const QString t = k->text();
    // Printable characters are inserted by TypeChar alone and the event ends here. Backspace,
    // arrows and Ctrl shortcuts go on to the line edit, so pasted text isn't filtered;
    // ExecuteSearch checks numbers again.
    if (t.size() == 1 && t[0].unicode() >= 32) {
      TypeChar(t[0]);
      return true;
    }
  } else if (watched == FEdit && event->type() == QEvent::FocusOut) {
    FEdit->clear(); // the prompt then shows the active condition
  }
  return QWidget::eventFilter(watched, event);
}

// Brings a typed date, whole or partial, to the yyyy-mm-dd form or a leading piece of it. In 2025
// "24.3.5" becomes "24-03-05" and then "2024-03-05", "20240305" gets its dashes, and "24" becomes
// "2024", which stands for the whole year.
QString TzefBarSearchEdit::NormalizeDate(const QString &AText, int ACurrentYear)
{
  QString s = AText;
  s.replace(u'.', u'-').replace(u'/', u'-').replace(FormatSettings().DateSeparator, u'-');
  s = PadParts(s);
  // A year of two digits, or a text shorter than three characters, gets the current century; the
  // length test comes first so that s[2] exists.
  if (s.size() < 3 || s[2] == u'-')
    s = PadParts(QString::number(ACurrentYear / 100) + s);
  if (s.size() > 4 && s[4] != u'-')
    s = PadParts(s.left(4) + u'-' + s.mid(4));
  // Two digits above 12 can't be a month, so they are split into month and day: "202435" is
  // "2024-35" here and becomes "2024-03-05".
  if (s.size() > 6 && s.mid(5, 2).toInt() > 12)
    s = PadParts(s.left(6) + u'-' + s.mid(6));
  if (s.size() > 7 && s[7] != u'-')
    s = PadParts(s.left(7) + u'-' + s.mid(7));
  return s.left(10);
}

// Returns an empty condition without a field, for an empty value or for a lone minus sign in a
// number field; ExecuteSearch applies it all the same, so an earlier condition is replaced.
TzefSearchCondition TzefBarSearchEdit::BuildCondition(const QString &AValue)
{
  TzefSearchCondition c;
  TzefField *f = FProperties->Field();
  if (!f)
    return c;
  const TzefFieldType t = f->DataType();
  const Kind k = FieldKind();
  QString value = AValue;
  if (value.isEmpty() || ((k == Kind::Integer || k == Kind::Float) && value == QStringLiteral("-")))
    return c;
  if (k == Kind::Float)
    value.replace(FormatSettings().DecimalSeparator, u'.');
  const TzefSearchOperator op = FProperties->SearchOperator();
  TzefDataSet *ds = FProperties->DataSource();
  auto *q = dynamic_cast<TzefQuery *>(ds);
  TzefDatabaseController *ctl = Controller();
  TZefSelectParser parser;
  // The saved base text comes first, because after a search the query's own SQL may already carry
  // a condition. The parser needs the SELECT to find the expression behind the field name.
  parser.SetSQL(!FBaseSQL.isEmpty() ? FBaseSQL : (q ? (ctl ? ctl->GetSQL(q, TzefSQLType::stSelect) : q->SQL()) : QString()));
  const QString expr = parser.GetPhysicalFieldExpr(f->FieldName());
  QString fieldPart;
  // Other types are compared as upper-case text. Dates are compared as their first ten characters,
  // and for equality only as many as were typed: "2024-03" gives a length of 7 and matches the
  // whole month.
  if (!IsDateType(t))
    fieldPart = QStringLiteral("upper(") + expr + u')';
  else if (op == TzefSearchOperator::dsoEqual || op == TzefSearchOperator::dsoNotEqual)
    fieldPart = QStringLiteral("left(cast(") + expr + QStringLiteral(" as varchar(10)), %1)").arg(value.size());
  else
    fieldPart = QStringLiteral("cast(") + expr + QStringLiteral(" as varchar(10))");
  // The value travels as a parameter (upper-cased here for the upper() comparison).
  QString bound = op == TzefSearchOperator::dsoEndingwith ? u'%' + value : value;
  // Must go with the upper() above: dates are compared without it, so their value stays as it is.
  if (!IsDateType(t))
    bound = bound.toUpper();
  c.SQL = SearchOperatorSQLTemplate(op);
  c.SQL.replace(QStringLiteral("%FIELDNAME%"), fieldPart);
  // The name in the SQL and the one in Names must be the same, since ApplyCondition sets the
  // parameter by that name.
  c.SQL.replace(QStringLiteral("%DATA%"), QStringLiteral(":ZEFSEARCH"));
  c.Names << QStringLiteral("ZEFSEARCH");
  c.Values << Variant(bound);
  return c;
}

// The first receiver found takes the condition: the handler, then a grid as focus control, then
// the query. Only the last route changes the query's SQL here.
void TzefBarSearchEdit::ApplyCondition(const TzefSearchCondition &c)
{
  FLastCondition = c;
  if (OnApplyCondition) {
    OnApplyCondition(*this, c);
    return;
  }
  if (auto *grid = qobject_cast<TzefGrid *>(FProperties->FocusControl())) {
    grid->SetExternalCondition(QStringLiteral("search"), c.SQL, c.Names, c.Values);
    return;
  }
  auto *q = dynamic_cast<TzefQuery *>(FProperties->DataSource());
  if (!q)
    return;
  // Kept from the first search on, so each new condition is added to the original text and
  // replaces the previous one instead of piling up.
  if (FBaseSQL.isEmpty()) {
    TzefDatabaseController *ctl = Controller();
    FBaseSQL = ctl ? ctl->GetSQL(q, TzefSQLType::stSelect) : q->SQL();
  }
  const bool active = q->Active();
  q->Close();
  q->SetSQL(TZefSelectParser::AddWhere(FBaseSQL, c.SQL));
  // Parameters are set after the new text, which contains their names, and before opening. A query
  // that was closed stays closed.
  for (int i = 0; i < c.Names.size(); ++i)
    q->SetParamValue(c.Names[i], c.Values[i]);
  if (active)
    q->Open();
}

void TzefBarSearchEdit::UpdatePrompt()
{
  const QString name = FProperties->SearchFieldName();
  const TzefSearchField *sf = FProperties->SearchFields().GetItemByName(name);
  FEdit->setPlaceholderText((sf ? sf->Caption : name) + u':');
}

void TzefBarSearchEdit::ExecuteSearch(bool AFocus)
{
  TzefDataSet *ds = FProperties->DataSource();
  // Drops a pending timed search, so Enter or a button doesn't lead to a second run for the same
  // text.
  FTimer.stop();
  if (ds)
    ds->DisableControls();
  // Enables the controls again on every way out, including the raised error and the early return;
  // a path that does so itself clears D, which keeps the calls paired.
  struct Enable {
    TzefDataSet *D;
    ~Enable()
    {
      if (D)
        D->EnableControls();
    }
  } enable{ds};

  TzefField *f = FProperties->Field();
  QString value = FEdit->text();
  const TzefSearchField *sf = FProperties->SearchFields().GetItemByName(FProperties->SearchFieldName());
  if (sf && sf->OnTransformValue) {
    QString transformed;
    sf->OnTransformValue(this, FProperties->SearchFieldName(), value, transformed);
    value = transformed;
  }
  const Kind k = FieldKind();
  if (k == Kind::Date && !value.isEmpty())
    value = NormalizeDate(value, QDate::currentDate().year());
  // A lone minus sign is let through as a number still being typed.
  if ((k == Kind::Integer || k == Kind::Float) && !value.isEmpty() && value != QStringLiteral("-")) {
    bool ok = false;
    if (k == Kind::Float) {
      long double d;
      ok = TryStrToFloat(value, d);
    } else
      value.toLongLong(&ok);
    if (!ok) {
      // Runs a nested ExecuteSearch on the emptied box before the error is raised, so its events
      // fire as well.
      ClearSearch();
      ZEF_RAISE(EZefSearchException, QStringLiteral("Nem megengedett karakterek a kereső mezőben!\r\n\n"
                                                    "Az adott mezőtípus, amire keresni szeretne nem tartalmazhatja a "
                                                    "beírt karakterek egyikét!"));
    }
  }
  const QString caption = sf ? sf->Caption : FProperties->SearchFieldName();
  if (!FProperties->LocalSearch()) {
    // Applying the condition reopens the query, which frees its fields: what the prompt
    // needs of the field is read before, and f is not used after.
    const bool quoted = f && IsQuotedType(f->DataType());
    f = nullptr;
    const TzefSearchCondition c = BuildCondition(value);
    ApplyCondition(c);
    if (c.IsEmpty()) {
      FEdit->setPlaceholderText(caption + u':');
      FHintNoSave = true;
      setToolTip(FHint_Save);
      FHintNoSave = false;
    } else {
      // Quotes are doubled for display only: O'Brien is shown as 'O''Brien', while the parameter
      // holds the plain value.
      const QString shown = quoted || FProperties->SearchOperator() == TzefSearchOperator::dsoEndingwith
                              ? u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\''
                              : value;
      FEdit->setPlaceholderText(caption + u' ' + SearchOperatorSymbol(FProperties->SearchOperator()) + u' ' + shown);
      FHintNoSave = true;
      setToolTip(caption + u' ' + SearchOperatorCaption(FProperties->SearchOperator()).toLower() + u' ' + shown);
      FHintNoSave = false;
    }
  } else if (!value.isEmpty() && f && ds) {
    Variant key(value);
    bool ok = true;
    if (k == Kind::Date) {
      TDateTime d;
      QString local = value;
      // NormalizeDate left dashes, but the conversion reads the local date separator.
      local.replace(u'-', FormatSettings().DateSeparator);
      ok = TryStrToDate(local, d);
      key = Variant(d);
    }
    if (!ok)
      return; // an incomplete date: no move, no event
    // Every operator except equality searches by partial key, so "Kov" finds "Kovács".
    const TLocateOptions opts = int(TLocateOption::loCaseInsensitive) |
                                (FProperties->SearchOperator() == TzefSearchOperator::dsoEqual
                                   ? 0
                                   : int(TLocateOption::loPartialKey));
    // Enabled before the move, so that attached controls follow it.
    ds->EnableControls();
    enable.D = nullptr;
    ds->Locate(f->FieldName(), key, opts);
  }
  // Reached with D still set after a narrowing search or a local one that had nothing to locate.
  if (enable.D) {
    enable.D->EnableControls();
    enable.D = nullptr;
  }
  auto *grid = qobject_cast<TzefGrid *>(FProperties->FocusControl());
  if (grid && FProperties->LocalSearch()) {
    // The result of Locate isn't looked at: the grid goes to whichever record is current, also
    // when nothing matched.
    if (ds)
      grid->FocusDataIndex(ds->CurrentIndex());
    if (FProperties->CenteredLocate)
      TzefTableViewSelectionHelper::CenterRecord(*grid);
  }
  if (AFocus)
    if (auto *w = qobject_cast<QWidget *>(FProperties->FocusControl()))
      w->setFocus();
  if (OnAfterSearch)
    OnAfterSearch(*this);
}

void TzefBarSearchEdit::ClearSearch()
{
  // The handler runs while the old text is still in the box.
  if (OnClickClear)
    OnClickClear(*this);
  FEdit->clear();
  ExecuteSearch(false);
}

} // namespace zef
