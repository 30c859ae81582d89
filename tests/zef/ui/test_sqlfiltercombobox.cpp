// The SQL filter data source and combo box on a Firebird database: slices by first
// letter, typed text only as a parameter, the cache with its life cycle and file, and the
// combo's loading, display and list rules (offscreen).
#include "support/fbtestdatabase.h"
#include "uimodaltest.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/ui/zefsqlfiltercombobox.h"
#include "zef/ui/zefsqlfilterdatasource.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// With 0 as the parameter all five test rows pass, and a higher number cuts off the lower ids, so
// a test can see from the row count that the parameter arrived. The order by at the end forces the
// filter condition to be inserted before it.
const char *kSQL = "select p.PARTNER_ID, p.PARTNERKOD, p.NEV from T_PARTNEREK p "
                   "where p.PARTNER_ID > :CURRENT_CEG_ID order by p.NEV";

// Every test gets its own database and connection. The data source is declared last and so is
// destroyed first, while its parameters and its connection still exist.
class SqlFilter_Base : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Four names begin with K and one with N. "kerekes" is in lower case, so a slice of K with
    // four rows also proves that case is ignored.
    const struct { int Id; const char *Kod, *Nev; } rows[] = {
      {1, "P1", "Kovács Kft."}, {2, "P2", "Kiss Bt."}, {3, "P3", "Nagy Zrt."}, {4, "P4", "Kató Bt."}, {5, "P5", "kerekes"},
    };
    for (const auto &r : rows)
      C->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:I, :K, :N)"),
                 {QStringLiteral("I"), QStringLiteral("K"), QStringLiteral("N")},
                 {Variant(r.Id), Variant(QString::fromLatin1(r.Kod)), Variant(QString::fromUtf8(r.Nev))});
    Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(0));
    Setup(Source);
  }
  // Only sets properties and prepares nothing, so a test can still change the cache or the fields
  // before the first use. List index 1 picks NEV out of "PARTNERKOD;NEV", and that becomes the
  // field to filter by.
  void Setup(TZefSQLFilterDataSource &ASource, const QString &ASQL = QString::fromLatin1(kSQL))
  {
    ASource.SetSQL(ASQL);
    ASource.SetDatabaseController(C.get());
    ASource.SetCommonParams(&Params);
    ASource.SetKeyFieldName(QStringLiteral("PARTNER_ID"));
    ASource.SetListFieldNames(QStringLiteral("PARTNERKOD;NEV"));
    ASource.SetListFieldIndex(1);
  }
  // Takes column 2, which is NEV in kSQL; it does not suit the shorter statements that select only
  // two fields.
  static QStringList Names(const std::vector<TzefSQLFilterCache::TRecord> &ARows)
  {
    QStringList out;
    for (const auto &r : ARows)
      out << r.at(2).AsString();
    return out;
  }
  // Asks the server directly and bypasses the data source, so neither a filter nor the cache can
  // colour the count.
  int ServerCount()
  {
    return C->ExecSQLResult(QStringLiteral("select count(*) as V from T_PARTNEREK"), QStringList{QStringLiteral("V")})
      .AsInteger();
  }
  FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> C = Db.Connect();
  TzefSQLCommonParams Params;
  TZefSQLFilterDataSource Source;
};

using SqlFilter_DataSource = SqlFilter_Base;

TEST_F(SqlFilter_DataSource, StatementsKeepTheOrderAndTakeTextOnlyAsParameter)
{
  ASSERT_TRUE(Source.Prepare());
  EXPECT_EQ(Source.FilterFieldName(), QStringLiteral("NEV"));
  const QString sql = Source.FilterSQL();
  // Both sides are turned to upper case on the server, and the text itself appears only as :V_NEV.
  EXPECT_TRUE(sql.contains(QStringLiteral("(upper(p.NEV) starting with upper(:V_NEV))"))) << sql.toStdString();
  EXPECT_LT(sql.indexOf(QStringLiteral("starting with")), sql.indexOf(QStringLiteral("order by p.NEV")));
  // The key statement fetches just the list text of one key; the original condition and order are
  // left out of it.
  EXPECT_EQ(Source.KeySQL(), QStringLiteral("select p.NEV from T_PARTNEREK p where p.PARTNER_ID = :V_PARTNER_ID"));
  EXPECT_TRUE(Source.FieldInfoSQL().startsWith(QStringLiteral("select first 1 p.PARTNER_ID")));
  // Only parameters of the original statement are listed, not the V_ ones that the data source
  // adds itself.
  EXPECT_EQ(Source.ParamNames(), QStringList{QStringLiteral("CURRENT_CEG_ID")});
  EXPECT_EQ(Source.SelectFieldNames(), (QStringList{"PARTNER_ID", "PARTNERKOD", "NEV"}));
  EXPECT_EQ(Source.ResultFields().at(2).DataType, TzefFieldType::ftString);

  std::vector<TzefSQLFilterCache::TRecord> rows;
  // Just the first letter counts: "ko" also brings Kiss and Kató, so narrowing within the slice is
  // left to the caller.
  ASSERT_TRUE(Source.Filter(Variant::Null(), Variant(QStringLiteral("ko")), rows)); // the slice of K, any case
  const QStringList k = Names(rows);
  EXPECT_EQ(k.size(), 4);
  // Three names are compared in pairs; where the lower-case "kerekes" falls is not checked.
  EXPECT_LT(k.indexOf(QStringLiteral("Kató Bt.")), k.indexOf(QStringLiteral("Kiss Bt.")));
  EXPECT_LT(k.indexOf(QStringLiteral("Kiss Bt.")), k.indexOf(QStringLiteral("Kovács Kft.")));
  // Only the key: the key's own list text names the slice.
  ASSERT_TRUE(Source.Filter(Variant(3), Variant::Null(), rows));
  EXPECT_EQ(Names(rows), QStringList{QStringLiteral("Nagy Zrt.")});
  // Without a key and without text there is nothing to choose a slice by, so the answer is false.
  EXPECT_FALSE(Source.Filter(Variant::Null(), Variant::Null(), rows));
  EXPECT_FALSE(Source.Filter(Variant(999), Variant::Null(), rows)); // unknown key: empty slice
  // A quote in the text is a value, never part of the statement.
  EXPECT_FALSE(Source.Filter(Variant::Null(), Variant(QStringLiteral("'; delete from T_PARTNEREK; --")), rows));
  // All five rows are still there, so the typed text was compared as a value and not run.
  EXPECT_EQ(ServerCount(), 5);
  // The common parameters fill the statement's own.
  Params.Parameters().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(2));
  ASSERT_TRUE(Source.Filter(Variant::Null(), Variant(QStringLiteral("K")), rows));
  EXPECT_EQ(Names(rows).size(), 2); // ids 4 and 5
  // Into a memory table: fields made from the statement, rows replaced.
  TzefMemTable table;
  // This overload fills a dataset; the table needs no fields of its own beforehand.
  ASSERT_TRUE(Source.Filter(Variant::Null(), Variant(QStringLiteral("n")), table));
  EXPECT_EQ(table.FieldCount(), 3);
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Nagy Zrt."));
  // Nothing is prepared without a controller; a changed statement prepares again.
  TZefSQLFilterDataSource bare;
  EXPECT_FALSE(bare.Prepare());
  Source.SetSQL(QStringLiteral("select p.PARTNER_ID, p.NEV from T_PARTNEREK p"));
  // Setting another statement drops the prepared state at once, before the next Prepare.
  EXPECT_FALSE(Source.Prepared());
  // PARTNERKOD is no longer selected, so the list fields and the index into them have to follow
  // before preparing again.
  Source.SetListFieldNames(QStringLiteral("NEV"));
  Source.SetListFieldIndex(0);
  ASSERT_TRUE(Source.Prepare());
  EXPECT_EQ(Source.ParamNames(), QStringList());
}

TEST_F(SqlFilter_DataSource, CacheKeysClearingValidationAndLifeCycle)
{
  TzefSQLFilterCache &cache = Source.Cache();
  // The key is trimmed, cut to its first letter, raised to upper case and, for "kó", gives K. An
  // accent on the first letter stays (Á), and the wildcard is passed through whole.
  struct { const char *In, *Out; } keys[] = {{" kó ", "K"}, {"$*$", "$*$"}, {"", ""}, {"árvíz", "Á"}};
  for (const auto &k : keys)
    EXPECT_EQ(cache.NormalizeKey(QString::fromUtf8(k.In)), QString::fromUtf8(k.Out)) << k.In;
  EXPECT_FALSE(cache.Add(QStringLiteral("K"), {})); // inactive: nothing kept
  cache.SetActive(true);
  std::vector<TzefSQLFilterCache::TRecord> rows;
  // K is read from the server, "ka" has the same key and is served from the cache, and N is read:
  // two reads for three calls.
  Source.Filter(Variant::Null(), Variant(QStringLiteral("K")), rows);
  Source.Filter(Variant::Null(), Variant(QStringLiteral("ka")), rows);
  Source.Filter(Variant::Null(), Variant(QStringLiteral("N")), rows);
  EXPECT_EQ(Source.ServerReads(), 2); // the second K came from the cache
  EXPECT_EQ(Names(rows), QStringList{QStringLiteral("Nagy Zrt.")});
  EXPECT_EQ(cache.Keys(), (QStringList{"K", "N"}));
  // Refusing matters because the list passed here is empty; accepting it would replace the four
  // rows of K with nothing.
  EXPECT_FALSE(cache.Add(QStringLiteral("K"), {})); // an existing slice stays

  EXPECT_FALSE(Source.ClearCache(QStringLiteral("X")));
  // The key is normalized before the search, so "k" removes the slice of K.
  EXPECT_TRUE(Source.ClearCache(QStringLiteral("k")));
  EXPECT_EQ(cache.Keys(), QStringList{QStringLiteral("N")});
  Source.Filter(Variant::Null(), Variant(QStringLiteral("K")), rows);
  EXPECT_TRUE(Source.ClearCache(QStringLiteral("$*$"))); // wildcard alone: every slice
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_FALSE(Source.ClearCache(QString())); // empty cache

  // Validation drops what the handler refuses.
  Source.Filter(Variant::Null(), Variant(QStringLiteral("K")), rows);
  Source.Filter(Variant::Null(), Variant(QStringLiteral("N")), rows);
  // Without a handler no slice is dropped, and the false tells the caller that nothing was
  // checked.
  EXPECT_FALSE(Source.ValidateCache(QString())); // no handler: nothing to ask
  QStringList asked;
  // The handler answers through AValid. An empty key means that it is asked about each slice in
  // turn, and here it refuses only K.
  Source.OnValidateCache = [&](TZefSQLFilterDataSource *, const QString &AKey, bool &AValid, TDateTime) {
    asked << AKey;
    AValid = AKey != QStringLiteral("K");
  };
  EXPECT_TRUE(Source.ValidateCache(QString()));
  EXPECT_EQ(asked, (QStringList{"K", "N"}));
  EXPECT_EQ(cache.Keys(), QStringList{QStringLiteral("N")});

  // A change of the firm empties the cache of a statement that uses it.
  Params.Parameters().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(1));
  // The parameter went from 0 to 1, so slices read with the old value no longer fit and are
  // dropped without an explicit call.
  EXPECT_EQ(cache.Count(), 0);
  Source.Filter(Variant::Null(), Variant(QStringLiteral("N")), rows);
  // With this life cycle the slices outlive a change of the parameter: the N read under 1 is still
  // there after the change back to 0.
  cache.LifeCycle = TzefSQLCacheLifCycle::slcApplication;
  Params.Parameters().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(0));
  EXPECT_EQ(cache.Count(), 1);
  // Switching the cache off also throws its slices away, so switching it on later starts with an
  // empty one.
  cache.SetActive(false);
  EXPECT_EQ(cache.Count(), 0);
}

TEST_F(SqlFilter_DataSource, PersistentCacheIsReusedOnlyForTheSameFields)
{
  // The directory and the cache file in it are deleted when the test ends, so no run sees the file
  // of another.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("partner.cache"));
  // Has to be called before the first Filter or Prepare, because that is when the file is looked
  // for.
  auto persistent = [&](TZefSQLFilterDataSource &s) {
    s.Cache().SetActive(true);
    s.Cache().Persistent = true;
    s.Cache().PersistentFileName = file;
  };
  std::vector<TzefSQLFilterCache::TRecord> rows;
  {
    // Lives in a block of its own, since the file is written only when the data source is
    // destroyed.
    TZefSQLFilterDataSource first;
    Setup(first);
    persistent(first);
    ASSERT_TRUE(first.Filter(Variant::Null(), Variant(QStringLiteral("K")), rows));
  } // saved when it goes
  ASSERT_TRUE(QFile::exists(file));
  {
    TZefSQLFilterDataSource second;
    Setup(second);
    persistent(second);
    int loads = 0;
    second.OnAfterLoadCache = [&](TZefSQLFilterDataSource *) { ++loads; };
    // The lower-case "k" finds the slice saved under K, so keys from the file follow the same rule
    // as those in memory.
    ASSERT_TRUE(second.Filter(Variant::Null(), Variant(QStringLiteral("k")), rows));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(second.ServerReads(), 0); // from the file
    EXPECT_EQ(Names(rows).size(), 4);
    EXPECT_EQ(rows.at(0).at(0).Type(), varInteger); // values keep their types
  }
  {
    // Another statement (other fields): the file is ignored.
    TZefSQLFilterDataSource other;
    Setup(other, QStringLiteral("select p.PARTNER_ID, p.NEV from T_PARTNEREK p order by p.NEV"));
    // The list fields are matched to the shorter statement so that Prepare succeeds and only the
    // cache file is refused.
    other.SetListFieldNames(QStringLiteral("NEV"));
    other.SetListFieldIndex(0);
    persistent(other);
    ASSERT_TRUE(other.Prepare());
    EXPECT_EQ(other.Cache().Count(), 0);
  }
}

// Adds a bound record to the base: an invoice-like table whose PARTNER_ID is the key to edit and
// whose PARTNERNEV is the text shown for it. The combo is declared last, so it goes before the
// sources it is bound to.
class SqlFilter_Combo : public SqlFilter_Base
{
protected:
  void SetUp() override
  {
    SqlFilter_Base::SetUp();
    Record.AddField(QStringLiteral("SZAMLA_ID"), TzefFieldType::ftInteger);
    Record.AddField(QStringLiteral("PARTNER_ID"), TzefFieldType::ftInteger);
    Record.AddField(QStringLiteral("PARTNERNEV"), TzefFieldType::ftString, 100);
    Record.CreateDataSet();
    // The first record has both key and display text. The second has only the key, so the combo
    // has to fetch the text through the key statement.
    Record.AppendRecord({Variant(10), Variant(2), Variant(QStringLiteral("Kiss Bt."))});
    Record.AppendRecord({Variant(11), Variant(3), Variant::Null()});
    Record.First();
    RecordSource.SetDataSet(&Record);
  }
  // Kept out of SetUp so that a test can switch on the cache or set captions first. Bind comes
  // last because it makes the combo load its list, and by then all properties must be set.
  void Make()
  {
    Combo = std::make_unique<TzefSQLFilterCombobox>();
    TzefSQLFilterComboboxProperties *p = Combo->Properties();
    p->SetSQLFilterDataSource(&Source);
    p->SetKeyFieldNames(QStringLiteral("PARTNER_ID"));
    p->SetListFieldNames(QStringLiteral("PARTNERKOD;NEV"));
    p->SetListFieldIndex(1);
    p->SetDisplayFieldName(QStringLiteral("PARTNERNEV"));
    p->SetDisplayDataSourceObject(&RecordSource);
    Combo->Bind(&RecordSource, QStringLiteral("PARTNER_ID"));
  }
  void Type(const QString &AText)
  {
    Combo->lineEdit()->setText(AText);
    // QLineEdit emits textEdited only for input by the user, not for setText, so it is raised by
    // hand to act like typing.
    emit Combo->lineEdit()->textEdited(AText);
  }
  QStringList ListNames()
  {
    QStringList out;
    TzefMemTable &t = Combo->ListTable();
    // The field is looked up by name because its position in the list table depends on the
    // statement.
    const int f = t.FieldByName(QStringLiteral("NEV")).Index();
    for (int r = 0; r < t.RecordCount(); ++r)
      out << t.ViewValue(r, f).AsString();
    return out;
  }
  TzefMemTable Record;
  TzefDataSource RecordSource;
  std::unique_ptr<TzefSQLFilterCombobox> Combo;
};

TEST_F(SqlFilter_Combo, OpensWithTheDisplaySliceAndItsKeyFocused)
{
  Make();
  // Opening costs one read: the display text "Kiss Bt." already names the slice of K, and no
  // separate query for the key is counted.
  EXPECT_EQ(Source.ServerReads(), 1);
  EXPECT_EQ(ListNames().size(), 4); // the slice of K
  EXPECT_EQ(Combo->currentText(), QStringLiteral("Kiss Bt."));
  ASSERT_GE(Combo->currentIndex(), 0);
  // Column 0 is PARTNER_ID, so the focused row is the one with the record's key 2 and not simply
  // the first of the slice.
  EXPECT_EQ(Combo->ListTable().ViewValue(Combo->currentIndex(), 0).AsInteger(), 2);
  // The edit shows the list field.
  EXPECT_EQ(Combo->modelColumn(), Combo->ListColumnOf(QStringLiteral("NEV")));
  // A record without display text: the key's own text names the slice.
  Record.Next();
  EXPECT_EQ(ListNames(), QStringList{QStringLiteral("Nagy Zrt.")});
  EXPECT_EQ(Combo->currentText(), QStringLiteral("Nagy Zrt."));
}

TEST_F(SqlFilter_Combo, TypingLoadsASliceOnceAndReadsAgainForOtherText)
{
  Make();
  // Making the combo has already read once, so the later counts are measured from here.
  const int base = Source.ServerReads();
  Type(QStringLiteral("N"));
  EXPECT_EQ(Source.ServerReads(), base + 1);
  EXPECT_EQ(ListNames(), QStringList{QStringLiteral("Nagy Zrt.")});
  EXPECT_EQ(Combo->lineEdit()->text(), QStringLiteral("N")); // the list reload keeps the typed text
  Type(QStringLiteral("K"));
  // Another first letter means another slice, hence one more read.
  EXPECT_EQ(Source.ServerReads(), base + 2);
  Type(QStringLiteral("Ko"));
  EXPECT_EQ(Source.ServerReads(), base + 2); // narrowing the same slice reads nothing
  // The last search text is kept in upper case, which makes the comparison with the next text
  // independent of case.
  EXPECT_EQ(Combo->LastSearchValue(), QStringLiteral("KO"));
  Type(QStringLiteral("Ka"));
  // "Ka" does not continue "KO", so the slice is fetched again although it is the same K. The
  // cache is off in this test, so this goes to the server.
  EXPECT_EQ(Source.ServerReads(), base + 3); // read again, again the slice of K
  EXPECT_EQ(ListNames().size(), 4);
  // The first text typed stays the initial value through all later typing; Escape below returns to
  // it.
  EXPECT_EQ(Combo->InitSearchValue().AsString(), QStringLiteral("N"));

  // Escape with the list closed reloads the first text of this round.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(Combo.get(), &esc);
  EXPECT_EQ(Source.ServerReads(), base + 4);
  EXPECT_EQ(ListNames(), QStringList{QStringLiteral("Nagy Zrt.")});

  // No text and no selection: the key (2, Kiss) names the slice through the key statement.
  Combo->lineEdit()->clear();
  // With no text left the record's key has to serve: 2 gives "Kiss Bt.", and its first letter
  // brings back the four rows of K.
  Combo->LookupText(QString());
  EXPECT_EQ(ListNames().size(), 4);
}

TEST_F(SqlFilter_Combo, ChoosingARowWritesTheKeyAndTheListHeightFollowsTheRows)
{
  Make();
  Type(QStringLiteral("K"));
  // The row is searched by name, because its position depends on how the server sorts.
  const int kato = ListNames().indexOf(QStringLiteral("Kató Bt."));
  ASSERT_GE(kato, 0);
  // Emitting the signal stands for a choice made by the user. The key is written to the record but
  // not posted, so the dataset is left in edit state.
  emit Combo->activated(kato);
  EXPECT_EQ(Record.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), 4);
  EXPECT_EQ(Record.State(), TDataSetState::dsEdit);
  // Puts the old key back and closes the edit before the popup checks.
  Record.Cancel();

  Combo->resize(300, 30);
  Combo->show();
  Combo->showPopup();
  // With automatic height the list is as high as its four rows; with it switched off below, the 12
  // rows of the default apply.
  EXPECT_EQ(Combo->DropDownRowCount(), 4);
  Combo->hidePopup();
  Combo->Properties()->DropDownAutoHeight = false;
  Combo->showPopup();
  EXPECT_EQ(Combo->DropDownRowCount(), 12);
  Combo->hidePopup();
  Combo->Properties()->DropDownAutoHeight = true;
  Type(QStringLiteral("X")); // an empty slice opens DropDownRows high
  Combo->showPopup();
  // A height of 0 rows would leave no visible list, so automatic height falls back to 12 here.
  EXPECT_EQ(Combo->DropDownRowCount(), 12);
  Combo->hidePopup();
}

TEST_F(SqlFilter_Combo, CacheClearsReloadOnlyWhenSomethingWent)
{
  // Has to be on before the combo is made, otherwise its opening slice would not be kept and there
  // would be nothing to clear.
  Source.Cache().SetActive(true);
  Make();
  EXPECT_EQ(Source.ServerReads(), 1);
  const QStringList before = ListNames();
  Combo->ClearCache(QStringLiteral("N")); // no slice of N: nothing happens
  EXPECT_EQ(Source.ServerReads(), 1);
  EXPECT_EQ(ListNames(), before);
  // The list looks the same afterwards, so only the second read shows that the slice was really
  // fetched anew.
  Combo->ClearCache(QStringLiteral("K")); // the current slice goes and is read again
  EXPECT_EQ(Source.ServerReads(), 2);
  EXPECT_EQ(ListNames(), before);
  // Refuses every slice, so validating drops the current one and the combo has to read a third
  // time.
  Source.OnValidateCache = [](TZefSQLFilterDataSource *, const QString &, bool &AValid, TDateTime) { AValid = false; };
  Combo->ValidateCache(QString());
  EXPECT_EQ(Source.ServerReads(), 3);
}

TEST_F(SqlFilter_Combo, ColumnCaptionsAndButtonShortcuts)
{
  // Each line is a field name and its caption. It is set before the combo is made, because the
  // list takes its columns and labels from it when it loads.
  Source.ColumnsCaption = QStringList{QStringLiteral("NEV=  Név "), QStringLiteral("PARTNERKOD=")};
  Make();
  TzefMemTable &t = Combo->ListTable();
  // The blanks around the caption are trimmed off.
  EXPECT_EQ(t.FieldByName(QStringLiteral("NEV")).DisplayLabel(), QStringLiteral("Név"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("PARTNERKOD")).DisplayLabel(), QStringLiteral("PARTNERKOD")); // blank caption
  // A line with an empty caption still makes the column visible, under the field's own name; a
  // field with no line is hidden.
  EXPECT_FALSE(Combo->ListView()->isColumnHidden(Combo->ListColumnOf(QStringLiteral("PARTNERKOD"))));
  EXPECT_TRUE(Combo->ListView()->isColumnHidden(Combo->ListColumnOf(QStringLiteral("PARTNER_ID")))); // no line

  int pressed = -1;
  // The button's place in the list is the index given to OnButtonClick, so the only button reports
  // 0; -1 would mean that the key was not recognised.
  Combo->Properties()->Buttons.Items.push_back({QKeySequence(Qt::Key_F2), nullptr});
  Combo->Properties()->Buttons.OnButtonClick = [&](int AIndex) { pressed = AIndex; };
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  // The event is sent straight to the combo, so the test needs neither a visible window nor the
  // focus.
  QCoreApplication::sendEvent(Combo.get(), &f2);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(TzefSQLFilterComboboxProperties::RepositoryDescription(),
            QStringLiteral("ZEFSQLFilterComboboxProperties|Represents a Zef SQL filter combobox editor"));
}

} // namespace
