// Master and detail data sets written through the schema-checked XML writer: groups per
// record, detail placement, null handling, progress, cancel and failures.
#include "xmlexportertestschema.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbxmlexporter.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using namespace orvena::test;

namespace {

// The element names of a document in order, one per opening tag.
QStringList Tags(const QString &xml)
{
  QStringList r;
  // Needs a lower-case name right after the bracket, so closing tags and the XML declaration are
  // passed over while self-closed elements count. For example,
  // "<szamla><kelt>x</kelt><iranyitoszam/></szamla>" gives szamla, kelt, iranyitoszam.
  static const QRegularExpression open(QStringLiteral("<([a-z_]+)[ />]"));
  for (auto it = open.globalMatch(xml); it.hasNext();)
    r << it.next().captured(1);
  return r;
}

// Builds three invoices with two details each and maps both tables to the schema. The tests then
// change single settings through Irsz and Tetel before they run the exporter.
class DbXmlExporter : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // schema being loaded.
    ASSERT_TRUE(Dir.isValid());
    Xsd = LoadInvoiceSchema(Exporter, Dir);
    ASSERT_FALSE(Xsd.isEmpty());
    // Writes the two header elements ahead of the first record. The count is a fixed 3, so it
    // agrees with the data only while all three invoices are exported.
    Exporter.OnAfterBeginExport = [](TzefXMLExporter *e) {
      e->AddValue(QStringLiteral("szamlak/export_datuma"), Variant(TDateTime::FromQDate(QDate(2016, 1, 5))),
                  TValueRecord(), true);
      e->AddValue(QStringLiteral("szamlak/export_szla_db"), Variant(int32_t(3)), TValueRecord(), true);
    };

    Master.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
    Master.AddField(QStringLiteral("SZAMLASZAM"), TzefFieldType::ftString, 20);
    Master.AddField(QStringLiteral("KELT"), TzefFieldType::ftDate);
    Master.AddField(QStringLiteral("ADOSZAM"), TzefFieldType::ftString, 20);
    Master.AddField(QStringLiteral("ADOSZAM2"), TzefFieldType::ftString, 20);
    Master.AddField(QStringLiteral("IRSZ"), TzefFieldType::ftString, 4);
    Master.AddField(QStringLiteral("NETTO"), TzefFieldType::ftCurrency);
    Master.CreateDataSet();
    // The values follow the order of the AddField calls. For i = 2 they are 2, SZ-2, 2016-01-02,
    // null, 12345672, null and 2000; ADOSZAM and IRSZ are null in every row.
    for (int i = 1; i <= 3; ++i)
      Master.AppendRecord({Variant(i), Variant(QStringLiteral("SZ-%1").arg(i)),
                           Variant(TDateTime::FromQDate(QDate(2016, 1, i))), Variant::Null(),
                           Variant(QStringLiteral("1234567%1").arg(i)), Variant::Null(), Variant(Currency(1000 * i))});
    Detail.AddField(QStringLiteral("SZAMLA_ID"), TzefFieldType::ftInteger);
    Detail.AddField(QStringLiteral("MEGNEVEZES"), TzefFieldType::ftString, 40);
    Detail.AddField(QStringLiteral("ERTEK"), TzefFieldType::ftString, 20);
    Detail.CreateDataSet();
    // The amounts are text with a decimal comma and three decimals. For i = 2 and j = 1 the text
    // is "21,255", which must come out as 21.26.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 2; ++j)
        Detail.AppendRecord({Variant(i), Variant(QStringLiteral("tétel %1/%2").arg(i).arg(j)),
                             Variant(QStringLiteral("%1,255").arg(i * 10 + j))});
    // Limits Detail to the rows whose SZAMLA_ID equals the ID of the current master record, so
    // each invoice group receives just its own two details.
    Detail.SetMasterSource(&Master, QStringLiteral("ID"), QStringLiteral("SZAMLA_ID"));

    TTableItem &szamla = Exporter.DataSets().Add();
    szamla.DataSet = &Master;
    szamla.ComplexItem = QStringLiteral("szamlak/szamla");
    szamla.AddField(QStringLiteral("ID"), QStringLiteral("szamlak/szamla/szlatipus"), true);
    szamla.AddField(QStringLiteral("SZAMLASZAM"), QStringLiteral("szamlak/szamla/szlasorszam"), true);
    szamla.AddField(QStringLiteral("KELT"), QStringLiteral("szamlak/szamla/kelt"), true);
    // Two fields feed one element: the first value that is not null wins.
    szamla.AddField(QStringLiteral("ADOSZAM"), QStringLiteral("szamlak/szamla/vevo_adoszam"));
    szamla.AddField(QStringLiteral("ADOSZAM2"), QStringLiteral("szamlak/szamla/vevo_adoszam"));
    // The address is kept while further fields are added after it, so the list must not move its
    // items.
    Irsz = &szamla.AddField(QStringLiteral("IRSZ"), QStringLiteral("szamlak/szamla/iranyitoszam"));
    szamla.AddField(QStringLiteral("NETTO"), QStringLiteral("szamlak/szamla/netto"), true);
    Tetel = &szamla.ChildDataSets().Add();
    Tetel->DataSet = &Detail;
    Tetel->ComplexItem = QStringLiteral("szamlak/szamla/tetel");
    // Together with roAfter this puts the detail groups directly after the netto element of their
    // invoice.
    Tetel->RunningField = QStringLiteral("NETTO");
    Tetel->RunningOptions = TRunningOptions::roAfter;
    Tetel->AddField(QStringLiteral("MEGNEVEZES"), QStringLiteral("szamlak/szamla/tetel/megnevezes"), true);
    Tetel->AddField(QStringLiteral("ERTEK"), QStringLiteral("szamlak/szamla/tetel/ertek"), true);
  }
  QTemporaryDir Dir;
  QString Xsd;
  TzefDBXMLExporter Exporter;
  TzefMemTable Master{QStringLiteral("SZAMLA")};
  TzefMemTable Detail{QStringLiteral("TETEL")};
  // Both point to items owned by the exporter. They are set in SetUp and must not be deleted.
  TFieldItem *Irsz = nullptr;
  TTableItem *Tetel = nullptr;
};

} // namespace

// Runs the full export once and checks the events, the validity against the schema, the order of
// the elements and a piece of the exact text.
TEST_F(DbXmlExporter, EachRecordGetsItsGroupWithItsOwnDetails)
{
  // Starts at -1, so a handler that was not called can be told from a reported total of 0.
  int total = -1;
  QList<int> progress;
  Exporter.OnInitProgress = [&](TzefDBXMLExporter *, int ATotal) { total = ATotal; };
  Exporter.OnProgress = [&](TzefDBXMLExporter *, TzefDataSet *ds, int no) {
    // Progress is counted in master records; the six detail rows raise no call of their own.
    EXPECT_EQ(ds, &Master);
    progress << no;
  };
  // Field 0 is MEGNEVEZES. The handler changes the value on its way out, so "tétel 2/1" is written
  // in capitals.
  Tetel->Fields(0).OnGetValue = [](TFieldItem &, Variant &v) { v = Variant(v.AsString().toUpper()); };
  const QString xml = Exporter.Execute();

  EXPECT_EQ(total, 3);
  EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
  EXPECT_EQ(Exporter.CurrentRecordNo(), 3);
  EXPECT_FALSE(Exporter.Canceled());
  EXPECT_EQ(SchemaErrors(Xsd, xml.toUtf8()), QString()) << xml.toStdString();
  // One vevo_adoszam appears although two fields feed it, and there is no iranyitoszam because its
  // null value is skipped by default.
  const QStringList invoice{"szamla", "szlatipus", "szlasorszam", "kelt", "vevo_adoszam", "netto",
                            "tetel",  "megnevezes", "ertek",     "tetel", "megnevezes",   "ertek"};
  EXPECT_EQ(Tags(xml), (QStringList{"szamlak", "export_datuma", "export_szla_db"} + invoice + invoice + invoice));
  EXPECT_TRUE(xml.contains(QStringLiteral("<szlasorszam>SZ-2</szlasorszam>\n    <kelt>2016-01-02</kelt>\n"
                                          "    <vevo_adoszam>12345672</vevo_adoszam>\n    <netto>2000</netto>\n"
                                          "    <tetel>\n      <megnevezes>TÉTEL 2/1</megnevezes>\n"
                                          "      <ertek>21.26</ertek>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<megnevezes>TÉTEL 3/2</megnevezes>\n      <ertek>32.26</ertek>")));
  EXPECT_TRUE(Exporter.LogInfo().isEmpty()) << Exporter.LogInfo().join(u'\n').toStdString();
}

// First tries the ways a null field can be written, then moves the detail groups around within the
// invoice.
TEST_F(DbXmlExporter, NullFieldsAndDetailPlacement)
{
  struct Case
  {
    bool WriteEmpty, Required;
    const char *Expect; // the iranyitoszam element, or "" for none
  };
  // By default a null gives no element. WriteToEmtpyValue gives an empty one, and Required gives
  // one with the text "nincs adat".
  for (const Case c : {Case{false, false, ""}, Case{true, false, "<iranyitoszam/>"},
                       Case{false, true, "<iranyitoszam>nincs adat</iranyitoszam>"}}) {
    Irsz->WriteToEmtpyValue = c.WriteEmpty;
    Irsz->Required = c.Required;
    const QString xml = Exporter.Execute();
    // An empty expectation means no element at all; otherwise there is one for each of the three
    // invoices. The search text has no closing bracket, so it finds both the empty and the filled
    // form.
    EXPECT_EQ(xml.count(QStringLiteral("<iranyitoszam")), *c.Expect ? 3 : 0) << c.Expect;
    if (*c.Expect) {
      EXPECT_TRUE(xml.contains(QString::fromUtf8(c.Expect))) << xml.toStdString();
    }
  }

  // Placed before a field, the details come ahead of its element.
  Tetel->RunningField = QStringLiteral("SZAMLASZAM");
  Tetel->RunningOptions = TRunningOptions::roBefore;
  QStringList tags = Tags(Exporter.Execute());
  // The first three tags are the root and the two header elements, so position 3 is where the
  // first invoice starts.
  EXPECT_EQ(tags.mid(3, 9), (QStringList{"szamla", "szlatipus", "tetel", "megnevezes", "ertek", "tetel", "megnevezes",
                                         "ertek", "szlasorszam"}));
  // With no running field they follow all fields; one naming no field is never written.
  Tetel->RunningField = QStringLiteral("  ");
  tags = Tags(Exporter.Execute());
  // iranyitoszam is in the list because Required is still set from the last case of the loop
  // above.
  EXPECT_EQ(tags.mid(3, 8), (QStringList{"szamla", "szlatipus", "szlasorszam", "kelt", "vevo_adoszam", "iranyitoszam",
                                         "netto", "tetel"}));
  Tetel->RunningField = QStringLiteral("NINCS");
  EXPECT_FALSE(Exporter.Execute().contains(QStringLiteral("<tetel")));
}

// Cancel is a request that the exporter acts on at its next check. The document is still completed
// and saved with what had been written by then.
TEST_F(DbXmlExporter, CancelStopsAtTheNextCheckAndKeepsWhatWasWritten)
{
  Exporter.OnProgress = [&](TzefDBXMLExporter *sender, TzefDataSet *, int no) {
    if (no == 2)
      sender->Cancel();
  };
  const QString file = Dir.filePath(QStringLiteral("ki.xml"));
  Exporter.Execute(file);
  EXPECT_TRUE(Exporter.Canceled());
  EXPECT_EQ(Exporter.CurrentRecordNo(), 2);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(f.readAll());
  // The closing bracket in the search text separates the filled group of the first invoice from
  // the self-closed group of the second, and also from the root szamlak.
  EXPECT_EQ(xml.count(QStringLiteral("<szamla>")), 1);
  EXPECT_EQ(xml.count(QStringLiteral("<szamla/>")), 1); // the second's group, opened before the check
  EXPECT_TRUE(xml.contains(QStringLiteral("SZ-1")));
  EXPECT_FALSE(xml.contains(QStringLiteral("SZ-2")));

  // The next run starts afresh.
  Exporter.OnProgress = nullptr;
  QBuffer buffer;
  // The device overload writes to what it is given, so the buffer is opened for writing first.
  buffer.open(QIODevice::WriteOnly);
  Exporter.Execute(buffer);
  // The flag from the cancelled run must be cleared at the start of the next one, or this run
  // would stop early as well.
  EXPECT_FALSE(Exporter.Canceled());
  EXPECT_EQ(QString::fromUtf8(buffer.data()).count(QStringLiteral("<szamla>")), 3);
  EXPECT_TRUE(buffer.data().contains("tétel 3/2"));
}

// Covers the two ends: no records at all, which still gives a document with its header, and a run
// broken off by an exception.
TEST_F(DbXmlExporter, EmptyDataAndFailures)
{
  Master.LoadRows({});
  EXPECT_EQ(Tags(Exporter.Execute()), (QStringList{"szamlak", "export_datuma", "export_szla_db"}));

  // A field the data set lacks ends the run; the file was created and stays empty, and
  // the next run starts with a new document.
  Master.LoadRows({{Variant(1), Variant("SZ-1"), Variant(TDateTime::FromQDate(QDate(2016, 1, 1))), Variant::Null(),
                    Variant::Null(), Variant::Null(), Variant(Currency(5))}});
  // The reference is kept so that the same item can be given an existing field name for the second
  // run.
  TFieldItem &bad = Exporter.DataSets().Items(0).AddField(QStringLiteral("NINCS_ILYEN"), QStringLiteral("szamlak/szamla/netto"));
  const QString file = Dir.filePath(QStringLiteral("hibas.xml"));
  EXPECT_THROW(Exporter.Execute(file), EDatabaseError);
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(QFileInfo(file).size(), 0);
  // The exception must not leave the exporter in its exporting state, since the run below uses the
  // same object.
  EXPECT_FALSE(Exporter.Exporting());
  // Now two fields with the same value feed netto, and the first one that is not null is written.
  bad.FieldName = QStringLiteral("NETTO");
  const QString xml = Exporter.Execute();
  // The root tag carries attributes, hence the space in the search text. A second root would mean
  // that parts of the failed run had been kept.
  EXPECT_EQ(xml.count(QStringLiteral("<szamlak ")), 1);
  EXPECT_EQ(xml.count(QStringLiteral("<szamla>")), 1);
}
