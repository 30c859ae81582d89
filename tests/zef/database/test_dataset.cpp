// The data-set model over memory tables: states, events, bookmarks, locate, filter,
// index, master/detail, calculated fields, and the grid adapter.
#include "zef/database/zefdatasetmodel.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Exercises the data set through in-memory tables, from field values and record states up to the
// grid model and the controller registry. The fixture gives most tests a three-row table with a
// required integer, a ten-character text and an amount that is null in the last row. Changes
// follow one path: Edit or Append opens a buffer, the fields convert and check what is written to
// it, and Post stores it or Cancel drops it. Sorting, filtering, detail tables and the grid model
// all follow the current row and the visible rows of that same table.
class Db_DataSet : public ::testing::Test
{
protected:
  TzefMemTable t{QStringLiteral("t")};
  void SetUp() override
  {
    t.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger, 0, true);
    t.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 10);
    t.AddField(QStringLiteral("OSSZEG"), TzefFieldType::ftCurrency);
    t.CreateDataSet();
    t.AppendRecord({Variant(1), Variant(QStringLiteral("Éva")), Variant(Currency(100))});
    t.AppendRecord({Variant(2), Variant(QStringLiteral("ádám")), Variant(Currency(50))});
    t.AppendRecord({Variant(3), Variant(QStringLiteral("Béla")), Variant::Null()});
  }
  // Lists the texts in the order and selection now in force, without moving the current record, so
  // it can be called between navigation checks.
  QStringList Names()
  {
    QStringList out;
    for (int r = 0; r < t.RecordCount(); ++r)
      out << t.ViewValue(r, 1).AsString();
    return out;
  }
};

TEST(Db_FieldList, NamesBetweenSemicolonsAndCommas)
{
  // Either separator works, blanks around a name are dropped, and empty parts vanish instead of
  // giving empty names. A list of nothing but blanks or separators therefore gives no names at
  // all.
  const std::pair<const char *, QStringList> cases[] = {
    {"ID", {"ID"}},
    {"CEG_ID;EV", {"CEG_ID", "EV"}},
    {" A , B;C ", {"A", "B", "C"}},
    {";;A,,;B;", {"A", "B"}},
    {"  ", {}},
    {"", {}},
  };
  for (const auto &[list, names] : cases)
    EXPECT_EQ(SplitFieldList(QString::fromLatin1(list)), names) << list;
}

TEST_F(Db_DataSet, EditPostCancelAndStates)
{
  EXPECT_EQ(t.RecordCount(), 3);
  t.First();
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
  // Outside an edit or insert there is no buffer to write to, so the assignment is refused.
  EXPECT_THROW(t.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("x")), EDatabaseError);
  t.Edit();
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  t.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("  Eszter  "));
  EXPECT_EQ(t.FieldByName(QStringLiteral("NEV")).OldValue().AsString(), QStringLiteral("Éva"));
  t.Cancel();
  EXPECT_EQ(t.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Éva"));
  t.Edit();
  t.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("  Eszter  "));
  t.Post();
  EXPECT_EQ(t.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Eszter")); // trimmed
  // Required field: post refused, state and buffer kept.
  t.Append();
  t.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("Új"));
  // ID is required and still null. The refused Post keeps the insert open, so the user can fill in
  // the missing value and post again without losing the rest.
  EXPECT_THROW(t.Post(), EZEFRequiredException);
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  t.FieldByName(QStringLiteral("ID")).SetAsInteger(4);
  t.Post();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.RecNo(), 4);
  // The deleted row was the last one, so the position falls back from 4 to 3. There is no next row
  // to move up into its place.
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.RecNo(), 3);
}

TEST_F(Db_DataSet, StringSizeAndTrimOptions)
{
  TzefField &nev = t.FieldByName(QStringLiteral("NEV"));
  struct Case { TFieldTrimOptions opt; QString in, out; };
  // The side in the option's name is the side that is stripped: toRight removes the trailing
  // blanks and keeps the leading ones. The last case shows the size limit, where 13 characters are
  // cut to the field's 10 without an error.
  const Case cases[] = {
    {TFieldTrimOptions::toTrim, QStringLiteral("  abc  "), QStringLiteral("abc")},
    {TFieldTrimOptions::toRight, QStringLiteral("  abc  "), QStringLiteral("  abc")},
    {TFieldTrimOptions::toLeft, QStringLiteral("  abc  "), QStringLiteral("abc  ")},
    {TFieldTrimOptions::ToNoTrim, QStringLiteral("  abc  "), QStringLiteral("  abc  ")},
    {TFieldTrimOptions::toTrim, QStringLiteral("0123456789ABC"), QStringLiteral("0123456789")},
  };
  t.First();
  for (const Case &c : cases) {
    nev.TrimOption = c.opt;
    t.Edit();
    nev.SetAsString(c.in);
    t.Post();
    EXPECT_EQ(nev.AsString(), c.out) << c.in.toStdString();
  }
  // Text of another string type is stored as the field's own text.
  t.Edit();
  nev.SetValue(Variant::FromString(QStringLiteral("abc"), varString));
  EXPECT_EQ(nev.Value().Type(), varUString);
  t.Cancel();
}

// A value handed over as a temporary is taken over, one passed by reference is copied;
// either way the field validates and stores its own (converted, trimmed) value, and a
// refused value leaves both the buffer and the caller's value as they were.
TEST_F(Db_DataSet, ValuesCopiedOrTakenOverAlike)
{
  TzefField &nev = t.FieldByName(QStringLiteral("NEV"));
  TzefField &id = t.FieldByName(QStringLiteral("ID"));
  QStringList validated;
  // The handler sees the value as it would be stored, after trimming and cutting. That is why it
  // can compare with the bare word although the cases pass it with blanks around it.
  nev.OnValidate = [&validated](TzefField &, const Variant &v) {
    validated << v.AsString();
    if (v.AsString() == u"tilos")
      ZEF_RAISE(EDatabaseError, QStringLiteral("refused"));
  };
  struct Case {
    Variant In;
    bool Moved;
    QString Stored; // empty: refused, "Éva" stays
  };
  const Case cases[] = {
    {Variant(QStringLiteral("  Kata  ")), false, QStringLiteral("Kata")},
    {Variant(QStringLiteral("  Kata  ")), true, QStringLiteral("Kata")},
    {Variant(QStringLiteral("Zsófia")), false, QStringLiteral("Zsófia")},
    {Variant(QStringLiteral("Zsófia")), true, QStringLiteral("Zsófia")},
    {Variant(QStringLiteral("Hosszú Név Kft.")), true, QStringLiteral("Hosszú Név")},
    {Variant::FromString(QStringLiteral("ansi"), varString), true, QStringLiteral("ansi")},
    {Variant(QStringLiteral(" tilos ")), false, QString()},
    {Variant(QStringLiteral(" tilos ")), true, QString()},
  };
  t.First();
  for (const Case &c : cases) {
    validated.clear();
    // Works on a copy, because the moving cases may empty it and c.In is still needed for the
    // comparison below.
    Variant in = c.In;
    t.Edit();
    if (c.Stored.isEmpty()) {
      EXPECT_THROW(c.Moved ? nev.SetValue(std::move(in)) : nev.SetValue(in), EDatabaseError);
      EXPECT_EQ(nev.AsString(), QStringLiteral("Éva"));
      // A refused value must not mark the record as changed either, or closing the form would ask
      // about a change that never happened.
      EXPECT_FALSE(t.Modified());
    } else {
      c.Moved ? nev.SetValue(std::move(in)) : nev.SetValue(in);
      EXPECT_TRUE(nev.Value().IdenticalTo(Variant(c.Stored))) << c.Stored.toStdString();
    }
    // Exactly one entry means that validation ran once for each assignment. "Hosszú Név Kft." has
    // 15 characters and arrives here cut to the first 10, "Hosszú Név".
    EXPECT_EQ(validated, QStringList{c.Stored.isEmpty() ? QStringLiteral("tilos") : c.Stored});
    if (!c.Moved) {
      EXPECT_TRUE(in.IdenticalTo(c.In)) << "the caller's value is copied, not taken";
    }
    t.Cancel();
  }
  // Converted on the way in from a temporary as from a reference.
  t.Edit();
  Variant text(QStringLiteral("42"));
  id.SetValue(text);
  // The field stores its own type: the text "42" becomes a 32-bit integer, while the caller's
  // variant stays text, as checked below.
  EXPECT_TRUE(id.Value().IdenticalTo(Variant(int32_t(42))));
  id.SetValue(Variant(QStringLiteral("43")));
  EXPECT_TRUE(id.Value().IdenticalTo(Variant(int32_t(43))));
  EXPECT_TRUE(text.IdenticalTo(Variant(QStringLiteral("42"))));
  t.Cancel();
}

TEST_F(Db_DataSet, EventsInOrder)
{
  QStringList log;
  auto rec = [&log](const char *name) { return [&log, name](TzefDataSet &) { log << QString::fromLatin1(name); }; };
  t.BeforeInsert = rec("BeforeInsert");
  // Runs while the new record is being set up, so defaults belong here. ID is required, and
  // without this value the Post below would be refused.
  t.OnNewRecord = [&log](TzefDataSet &ds) {
    log << QStringLiteral("OnNewRecord");
    ds.FieldByName(QStringLiteral("ID")).SetAsInteger(99);
  };
  t.AfterInsert = rec("AfterInsert");
  t.BeforePost = rec("BeforePost");
  t.AfterPost = rec("AfterPost");
  t.BeforeScroll = rec("BeforeScroll");
  t.AfterScroll = rec("AfterScroll");
  t.BeforeDelete = rec("BeforeDelete");
  t.AfterDelete = rec("AfterDelete");
  t.FieldByName(QStringLiteral("NEV")).OnChange = [&log](TzefField &f) { log << QStringLiteral("Change:") + f.AsString(); };
  t.Append();
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 99);
  EXPECT_FALSE(t.Modified()); // defaults of a new record are not user changes
  t.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("Zoli"));
  t.Post();
  t.First();
  t.Delete();
  // Append fires a scroll pair around the new record, but Post fires none, as the position stays.
  // The next scroll pair comes from First. Delete nests its scroll events with its own: the scroll
  // is announced before the row goes and reported after AfterDelete.
  EXPECT_EQ(log, (QStringList{QStringLiteral("BeforeInsert"), QStringLiteral("BeforeScroll"), QStringLiteral("OnNewRecord"),
                              QStringLiteral("AfterInsert"), QStringLiteral("AfterScroll"), QStringLiteral("Change:Zoli"),
                              QStringLiteral("BeforePost"), QStringLiteral("AfterPost"), QStringLiteral("BeforeScroll"),
                              QStringLiteral("AfterScroll"), QStringLiteral("BeforeDelete"), QStringLiteral("BeforeScroll"),
                              QStringLiteral("AfterDelete"), QStringLiteral("AfterScroll")}));
  // A Before… event that throws stops the operation.
  t.BeforeDelete = [](TzefDataSet &) { ZEF_RAISE(EAbort, QString()); };
  // The exception reaches the caller. The count stays at 3: three rows at the start, one posted
  // and one deleted.
  EXPECT_THROW(t.Delete(), EAbort);
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(Db_DataSet, BookmarksSurviveSortAndFilter)
{
  t.Locate(QStringLiteral("ID"), Variant(2));
  // A bookmark stands for the row itself, not for its position, so it still finds ID 2 after the
  // order and the visible rows change.
  const TBookmark b = t.GetBookmark();
  t.SetIndexFieldNames(QStringLiteral("NEV"));
  // Hungarian collation: á sorts with a, É with e, case ignored at first level.
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("ádám"), QStringLiteral("Béla"), QStringLiteral("Éva")}));
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 2); // still on the same row
  // The suffix D sorts downwards: 100, 50, and the null amount last.
  t.SetIndexFieldNames(QStringLiteral("OSSZEG:D"));
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("Éva"), QStringLiteral("ádám"), QStringLiteral("Béla")}));
  t.OnFilterRecord = [](TzefDataSet &ds) { return !ds.FieldByName(QStringLiteral("OSSZEG")).IsNull(); };
  t.SetFiltered(true);
  // The null amount of Béla fails the filter, which leaves two of the three rows visible.
  EXPECT_EQ(t.RecordCount(), 2);
  t.Last();
  t.GotoBookmark(b);
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
  t.Locate(QStringLiteral("ID"), Variant(1));
  t.Delete();
  EXPECT_FALSE(t.BookmarkValid(0));
  t.SetFiltered(false);
  // Deleting under a filter removes the row from the table and not just from the view: without the
  // filter there are now 3 - 1 = 2 rows, and Béla is one of them again.
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_TRUE(t.BookmarkValid(b));
}

TEST_F(Db_DataSet, LocateAndLookup)
{
  struct Case { QString fields; Variant values; TLocateOptions opts; bool found; int id; };
  // By default text must match in full and in case; each option loosens one of the two. Several
  // fields take a list with one value for each name. Null finds a null field, and the text "50"
  // finds the amount 50, so values are compared after conversion.
  const Case cases[] = {
    {QStringLiteral("NEV"), Variant(QStringLiteral("Béla")), 0, true, 3},
    {QStringLiteral("NEV"), Variant(QStringLiteral("béla")), 0, false, 0},
    {QStringLiteral("NEV"), Variant(QStringLiteral("béla")), int(TLocateOption::loCaseInsensitive), true, 3},
    {QStringLiteral("NEV"), Variant(QStringLiteral("Bé")), int(TLocateOption::loPartialKey), true, 3},
    {QStringLiteral("ID;NEV"), Variant(QList<Variant>{Variant(2), Variant(QStringLiteral("ádám"))}), 0, true, 2},
    {QStringLiteral("OSSZEG"), Variant::Null(), 0, true, 3},
    {QStringLiteral("OSSZEG"), Variant(QStringLiteral("50")), 0, true, 2},
  };
  for (const Case &c : cases) {
    // Starts each search from the same row, so a case does not depend on where the one before it
    // stopped.
    t.First();
    EXPECT_EQ(t.Locate(c.fields, c.values, c.opts), c.found) << c.fields.toStdString();
    if (c.found) {
      EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), c.id);
    }
  }
  t.First();
  EXPECT_EQ(t.Lookup(QStringLiteral("ID"), Variant(3), QStringLiteral("NEV")).AsString(), QStringLiteral("Béla"));
  EXPECT_EQ(t.RecNo(), 1); // lookup does not move
  // A key that is not found gives null instead of an exception, so a caller cannot tell it from a
  // row whose field is null.
  EXPECT_TRUE(t.Lookup(QStringLiteral("ID"), Variant(9), QStringLiteral("NEV")).IsNull());
}

TEST_F(Db_DataSet, CalculatedFields)
{
  TzefMemTable m;
  m.AddField(QStringLiteral("MENNY"), TzefFieldType::ftCurrency);
  m.AddField(QStringLiteral("AR"), TzefFieldType::ftCurrency);
  m.AddCalcField(QStringLiteral("ERTEK"), TzefFieldType::ftCurrency);
  // Writes to the calculated field work inside this event only. It is called again when a source
  // field changes, so it should depend on nothing but the current record.
  m.OnCalcFields = [](TzefDataSet &ds) {
    ds.FieldByName(QStringLiteral("ERTEK")).SetAsCurrency(ds.FieldByName(QStringLiteral("MENNY")).AsCurrency() *
                                                          ds.FieldByName(QStringLiteral("AR")).AsCurrency());
  };
  m.CreateDataSet();
  m.AppendRecord({Variant(*Currency::Parse(u"2.5")), Variant(Currency(4))});
  EXPECT_EQ(m.FieldByName(QStringLiteral("ERTEK")).AsCurrency(), Currency(10));
  m.Edit();
  m.FieldByName(QStringLiteral("AR")).SetAsCurrency(Currency(6));
  // 2.5 * 6 = 15 is visible before Post, since the change of AR recalculated the field at once.
  EXPECT_EQ(m.FieldByName(QStringLiteral("ERTEK")).AsCurrency(), Currency(15)); // while editing
  // The record is being edited at this point, so the refusal comes from the field being calculated
  // and not from the state.
  EXPECT_THROW(m.FieldByName(QStringLiteral("ERTEK")).SetAsCurrency(Currency(1)), EDatabaseError);
}

TEST_F(Db_DataSet, MasterDetailFollowsMasterAndFillsNewRows)
{
  TzefMemTable detail{QStringLiteral("detail")};
  detail.AddField(QStringLiteral("TETEL_ID"), TzefFieldType::ftInteger);
  detail.AddField(QStringLiteral("FEJ_ID"), TzefFieldType::ftInteger);
  detail.CreateDataSet();
  detail.AppendRecord({Variant(10), Variant(1)});
  detail.AppendRecord({Variant(11), Variant(1)});
  detail.AppendRecord({Variant(20), Variant(2)});
  // Links the master's ID to the detail's FEJ_ID. From here on the detail shows just the rows
  // whose FEJ_ID equals the master's current ID.
  detail.SetMasterSource(&t, QStringLiteral("ID"), QStringLiteral("FEJ_ID"));
  t.First();
  EXPECT_EQ(detail.RecordCount(), 2);
  t.Next();
  EXPECT_EQ(detail.RecordCount(), 1);
  detail.Append();
  // The link field of a new row is filled from the master, now at ID 2. Without it the posted row
  // would drop out of the detail's own view.
  EXPECT_EQ(detail.FieldByName(QStringLiteral("FEJ_ID")).AsInteger(), 2);
  detail.FieldByName(QStringLiteral("TETEL_ID")).SetAsInteger(21);
  detail.Post();
  EXPECT_EQ(detail.RecordCount(), 2);
  // Switching the link off is counted. Two calls need two calls to switch it on again, so nested
  // code can do so without disturbing its caller.
  detail.DisableMasterSource();
  detail.DisableMasterSource();
  detail.EnableMasterSource();
  t.First();
  EXPECT_EQ(detail.RecordCount(), 2); // still the rows of master 2: the link is off
  detail.EnableMasterSource();
  EXPECT_EQ(detail.RecordCount(), 2);
  // The count is 2 for either master, so this value is the real proof: switching the link on
  // refreshes the rows at once, from master 2 to master 1.
  EXPECT_EQ(detail.FieldByName(QStringLiteral("FEJ_ID")).AsInteger(), 1);
  // ID 3 has no rows in the detail, which gives an empty detail and not an error.
  t.Last();
  EXPECT_EQ(detail.RecordCount(), 0);
}

TEST_F(Db_DataSet, DisplayAndEditFormats)
{
  TzefField &o = t.FieldByName(QStringLiteral("OSSZEG"));
  t.First();
  t.Edit();
  o.SetAsCurrency(*Currency::Parse(u"1234567.5"));
  // Without a format the amount shows a decimal comma, no grouping and no padding zeros.
  EXPECT_EQ(o.DisplayText(), QStringLiteral("1234567,5"));
  o.DisplayFormat = QStringLiteral("#,##0.00 Ft");
  // In the format the comma asks for grouping and the point marks the decimals. The output uses
  // the Hungarian signs instead: a no-break space between groups and a decimal comma.
  EXPECT_EQ(o.DisplayText(), QStringLiteral("1\u00A0234\u00A0567,50 Ft"));
  // Text typed in the displayed form, grouping space included, can be read back.
  o.SetEditText(QStringLiteral("2\u00A0000,25"));
  EXPECT_EQ(o.AsCurrency(), *Currency::Parse(u"2000.25"));
  EXPECT_THROW(o.SetEditText(QStringLiteral("abc")), EConvertError);
  TzefMemTable d;
  TzefField &dt = d.AddField(QStringLiteral("D"), TzefFieldType::ftDate);
  d.CreateDataSet();
  d.Append();
  dt.SetEditText(QStringLiteral("2024.03.15."));
  EXPECT_EQ(dt.DisplayText(), QStringLiteral("2024.03.15."));
}

TEST_F(Db_DataSet, HelpersAdjustWidthsCloneAndEdit)
{
  // Opens an edit only from browsing. Called during an insert it changes nothing, so the new
  // record is not posted or replaced by accident.
  EditIfNotEditing(t);
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  t.Cancel();
  t.Append();
  EditIfNotEditing(t);
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  t.Cancel();
  // The second argument caps the number of records to measure: 3 rows exceed 2, and the width
  // stays unset. Zero means no cap.
  AdjustDisplayWidths(t, 2); // more records than the limit: nothing
  EXPECT_EQ(t.FieldByName(QStringLiteral("NEV")).DisplayWidth, 0);
  AdjustDisplayWidths(t, 0);
  EXPECT_EQ(t.FieldByName(QStringLiteral("NEV")).DisplayWidth, 5); // "ádám" and "Béla" are 4
  TzefMemTable copy;
  copy.CopyDataSet(t);
  EXPECT_EQ(copy.RecordCount(), 3);
  EXPECT_EQ(copy.FieldByName(QStringLiteral("NEV")).Size(), 10);
  EXPECT_TRUE(copy.FieldByName(QStringLiteral("ID")).Required);
}

TEST(Db_DataSetModel, ShowsEditsAndFollowsTheDataSet)
{
  TzefMemTable t;
  t.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  t.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 20).SetDisplayLabel(QStringLiteral("Név"));
  t.AddField(QStringLiteral("REJTETT"), TzefFieldType::ftString, 5).Visible = false;
  t.CreateDataSet();
  // More rows than one fetch delivers, so the checks below see the model both partly and fully
  // loaded.
  for (int i = 0; i < 600; ++i)
    t.AppendRecord({Variant(i), Variant(QStringLiteral("n%1").arg(i))});
  TzefDataSetModel model(&t);
  EXPECT_EQ(model.rowCount(), TzefDataSetModel::FetchChunk); // fetched on demand
  // Checks the model's signals and indexes on each change from here on, and Fatal ends the test
  // program at the first breach of the model rules.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // The hidden field gets no column, so of three fields two are shown.
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Név"));
  while (model.canFetchMore({}))
    model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 600);
  EXPECT_EQ(model.data(model.index(599, 1)).toString(), QStringLiteral("n599"));
  EXPECT_TRUE(model.setData(model.index(5, 1), QStringLiteral("új")));
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  // Model rows count from 0 and record numbers from 1, so row 5 is record 6. Writing a cell moves
  // the data set there and leaves the edit open.
  EXPECT_EQ(t.RecNo(), 6);
  model.SetCurrentRow(7); // leaving the row posts it
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(t.ViewValue(5, 1).AsString(), QStringLiteral("új"));
  t.Append();
  EXPECT_EQ(model.rowCount(), 601); // the row being inserted is shown
  t.Cancel();
  EXPECT_EQ(model.rowCount(), 600);
  t.SetRecNo(1);
  t.Delete();
  EXPECT_EQ(model.rowCount(), 599);
  // Record 0 was deleted, so the row with ID 1 moves up to the first place.
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
  t.Close();
  EXPECT_EQ(model.rowCount(), 0);
}

// A window may destroy its data set before the grid model and the details that follow it;
// what outlives the set forgets it instead of reaching the freed set on its own way out.
TEST(Db_DataSetModel, WhatOutlivesItsDataSetForgetsIt)
{
  auto master = std::make_unique<TzefMemTable>(QStringLiteral("master"));
  master->AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  master->CreateDataSet();
  master->AppendRecord({Variant(1)});
  master->AppendRecord({Variant(2)});
  TzefMemTable detail{QStringLiteral("detail")};
  detail.AddField(QStringLiteral("FEJ_ID"), TzefFieldType::ftInteger);
  detail.CreateDataSet();
  detail.AppendRecord({Variant(1)});
  detail.AppendRecord({Variant(2)});
  detail.SetMasterSource(master.get(), QStringLiteral("ID"), QStringLiteral("FEJ_ID"));
  master->First();
  ASSERT_EQ(detail.RecordCount(), 1);
  auto model = std::make_unique<TzefDataSetModel>(master.get());
  QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  int resets = 0;
  // Counts resets instead of just noting one, because a second reset during the teardown would
  // make the views reload for nothing.
  QObject::connect(model.get(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  ASSERT_EQ(model->rowCount(), 2);

  // The set is destroyed while a detail and a model still point to it. Both pointers must be
  // cleared during this call, or the calls below would reach freed memory.
  master.reset();
  EXPECT_EQ(model->DataSet(), nullptr);
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(model->columnCount(), 0);
  EXPECT_EQ(resets, 1) << "the views hear that the rows are gone";
  EXPECT_EQ(detail.MasterSource(), nullptr);
  EXPECT_EQ(detail.RecordCount(), 1) << "the detail keeps the rows it had";
  // Moving and inserting are the calls that would consult the master, so they show that the detail
  // now works as a plain table.
  detail.Next();
  detail.Append(); // no master to fill the link from
  EXPECT_TRUE(detail.FieldByName(QStringLiteral("FEJ_ID")).IsNull());
  detail.Cancel();
  model.reset(); // used to reach the freed set
}

} // namespace

namespace {

// Adds nothing to its base. That it appears in the registry at all comes from constructing it, and
// the test never registers it for the first time itself.
class FakeController : public zef::TzefFirebirdController
{
};

TEST(Db_Controllers, RegistryKeepsTheFirstAsMain)
{
  auto &reg = zef::TZefDBControllers::Instance();
  // The registry is shared by the whole test program, so the counts are compared with what was
  // there before and not with fixed numbers.
  const int before = reg.Count();
  zef::TzefDatabaseController *main = reg.MainController();
  {
    FakeController a;
    FakeController b;
    EXPECT_EQ(reg.Count(), before + 2);
    reg.RegisterController(&a); // twice: one entry
    EXPECT_EQ(reg.Count(), before + 2);
    EXPECT_EQ(reg.CheckController(&b), &b);
    // With no controller given, the main one is returned. That is the earlier main if there was
    // one, and otherwise a, the first of the two constructed.
    EXPECT_EQ(reg.CheckController(nullptr), main ? main : &a);
  }
  // Leaving the block destroyed both controllers, and each took itself out of the registry. The
  // main one is as before, including null when there was none.
  EXPECT_EQ(reg.Count(), before);
  EXPECT_EQ(reg.MainController(), main);
}

} // namespace
