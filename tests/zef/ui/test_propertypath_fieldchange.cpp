// Property paths over objects, the field change watcher and the data-set manager.
#include "zef/common/propertypath.h"
#include "zef/database/zefdatasetmanager.h"
#include "zef/database/zeffieldchange.h"
#include "zef/database/zefmemtable.h"

#include <QColor>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// Leaf of the test paths and also the item type of the columns. Its property has the same name as
// the control's own Color, so a path that stops one segment too early changes the wrong field and
// is noticed.
class TPathFont : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
  using QObject::QObject;
  int Color() const { return FColor; }
  void SetColor(int v) { FColor = v; }
  int FColor = 0;
};

// QObject has to stay the first base, because moc requires it. The vector holds plain pointers;
// each item is made with the collection as its parent, so Qt deletes it.
class TPathColumns : public QObject, public IzefIndexedCollection
{
  Q_OBJECT
public:
  using QObject::QObject;
  int CollectionCount() const override { return int(FItems.size()); }
  // at() throws std::out_of_range for a bad index, and a negative one turns into a huge size_t and
  // throws too. Whoever walks a path has to compare the index with CollectionCount() first, as the
  // "Columns.9" step needs.
  QObject *CollectionItem(int i) const override { return FItems.at(size_t(i)); }
  // The new item goes to the end, so its index is the old count: with three items it becomes item
  // 3.
  QObject *CollectionAdd() override
  {
    FItems.push_back(new TPathFont(this));
    return FItems.back();
  }
  std::vector<QObject *> FItems;
};

// Each property stands for another kind of path step: a read-only sub-object, an indexed
// collection, an assignable object, a string list, a number and an enumeration.
class TPathControl : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QObject *Font READ Font)
  Q_PROPERTY(QObject *Columns READ Columns)
  Q_PROPERTY(QObject *Link READ Link WRITE SetLink)
  Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
  Q_PROPERTY(int Color READ Color WRITE SetColor)
  Q_PROPERTY(Qt::FocusPolicy Policy READ Policy WRITE SetPolicy)
public:
  // The three columns give the valid indexes 0 to 2 from which the collection steps start.
  explicit TPathControl(QObject *AParent = nullptr) : QObject(AParent), FFont(new TPathFont(this)), FColumns(new TPathColumns(this))
  {
    for (int i = 0; i < 3; ++i)
      FColumns->CollectionAdd();
  }
  QObject *Font() const { return FFont; }
  QObject *Columns() const { return FColumns; }
  QObject *Link() const { return FLink; }
  void SetLink(QObject *v) { FLink = v; }
  QStringList Lines() const { return FLines; }
  void SetLines(const QStringList &v) { FLines = v; }
  int Color() const { return FColor; }
  void SetColor(int v) { FColor = v; }
  Qt::FocusPolicy Policy() const { return FPolicy; }
  void SetPolicy(Qt::FocusPolicy v) { FPolicy = v; }
  TPathFont *FFont;
  TPathColumns *FColumns;
  QObject *FLink = nullptr;
  QStringList FLines;
  int FColor = 0;
  Qt::FocusPolicy FPolicy = Qt::NoFocus;
};

TEST(PropertyPath_Objects, ReadsAndWritesAlongThePath)
{
  QWidget window;
  window.setObjectName(QStringLiteral("frm_TEST"));
  // The control and the target are siblings under the named window. The target is no child of the
  // control, so finding it by name has to look beyond the control's own children.
  auto *c = new TPathControl(&window);
  auto *target = new QObject(&window);
  target->setObjectName(QStringLiteral("ds_MAIN"));

  SetPropertyValueByPath(c, QStringLiteral("Font.Color"), Variant(255));
  EXPECT_EQ(c->FFont->FColor, 255);
  // The control's own Color must stay untouched when the path leads into Font.
  EXPECT_EQ(c->FColor, 0);
  EXPECT_EQ(GetPropertyValueByPath(c, QStringLiteral("Font.Color")).AsInteger(), 255);
  SetPropertyValueByPath(c, QStringLiteral("Color"), Variant(7));
  EXPECT_EQ(c->FColor, 7);
  // Empty first segment, a missing property, a Null value: nothing.
  EXPECT_TRUE(GetPropertyValueByPath(c, QStringLiteral(".Color")).IsNull());
  EXPECT_TRUE(GetPropertyValueByPath(c, QStringLiteral("Nincs.Color")).IsNull());
  // Null is no value at all, so the 7 stays and is not turned into 0.
  SetPropertyValueByPath(c, QStringLiteral("Color"), Variant::Null());
  EXPECT_EQ(c->FColor, 7);
  // Collections: an index, -1 adds, out of range writes nothing.
  SetPropertyValueByPath(c, QStringLiteral("Columns.2.Color"), Variant(42));
  EXPECT_EQ(static_cast<TPathFont *>(c->FColumns->FItems[2])->FColor, 42);
  // Index -1 adds a fourth column and the rest of the path goes on in it, so the 9 lands in item
  // 3.
  SetPropertyValueByPath(c, QStringLiteral("Columns.-1.Color"), Variant(9));
  ASSERT_EQ(c->FColumns->CollectionCount(), 4);
  EXPECT_EQ(static_cast<TPathFont *>(c->FColumns->FItems[3])->FColor, 9);
  // After the addition the valid indexes are 0 to 3; 9 is outside and must neither add an item nor
  // throw.
  SetPropertyValueByPath(c, QStringLiteral("Columns.9.Color"), Variant(1));
  EXPECT_EQ(c->FColumns->CollectionCount(), 4);
  // A string list: -1 appends one empty line and writes nothing else.
  SetPropertyValueByPath(c, QStringLiteral("Lines.-1.Text"), Variant(QStringLiteral("x")));
  EXPECT_EQ(c->FLines, QStringList{QString()});
  // Object properties: unassigned reads as empty text; set by component name.
  EXPECT_EQ(GetPropertyValueByPath(c, QStringLiteral("Link")).AsString(), QString());
  // An unassigned object differs from a missing property: it gives empty text, while "Nincs.Color"
  // above gives Null.
  EXPECT_FALSE(GetPropertyValueByPath(c, QStringLiteral("Link")).IsNull());
  SetPropertyValueByPath(c, QStringLiteral("Link"), Variant(QStringLiteral("ds_MAIN")));
  EXPECT_EQ(c->FLink, target);
  EXPECT_EQ(GetPropertyValueByPath(c, QStringLiteral("Link")).AsString(), QStringLiteral("ds_MAIN"));
  // Empty text clears the link, unlike a Null value, which leaves a property as it was.
  SetPropertyValueByPath(c, QStringLiteral("Link"), Variant(QString()));
  EXPECT_EQ(c->FLink, nullptr);
  // Enumerations by member name.
  SetPropertyValueByPath(c, QStringLiteral("Policy"), Variant(QStringLiteral("StrongFocus")));
  // The text is resolved through the meta-object of the enumeration, and reading gives the member
  // name back, not its number.
  EXPECT_EQ(c->FPolicy, Qt::StrongFocus);
  EXPECT_EQ(GetPropertyValueByPath(c, QStringLiteral("Policy")).AsString(), QStringLiteral("StrongFocus"));
  // This call returns the object itself where GetPropertyValueByPath gives a value; a segment that
  // does not exist ends in nullptr.
  EXPECT_EQ(GetObjectPropertyByPath(c, QStringLiteral("Font")), c->FFont);
  EXPECT_EQ(GetObjectPropertyByPath(c, QStringLiteral("Font.Nincs")), nullptr);
}

TEST(PropertyPath_Qualified, FindsComponentsOnNamedWindowsAndRoots)
{
  QObject dm;
  dm.setObjectName(QStringLiteral("dm_SZAMLA"));
  auto *q = new QObject(&dm);
  q->setObjectName(QStringLiteral("qry_SZAMLAK"));
  // The data module is no window, so its name can be resolved only while it is registered as a
  // root.
  RegisterPropertyPathRoot(&dm);
  // Both halves of the name are matched without regard to case.
  EXPECT_EQ(FindComponentByQualifiedName(QStringLiteral("DM_SZAMLA.qry_szamlak")), q);
  EXPECT_EQ(FindComponentByQualifiedName(QStringLiteral("dm_NINCS.qry_SZAMLAK")), nullptr);
  // The registration is not tied to a local object, so it is taken back before dm goes out of
  // scope.
  UnregisterPropertyPathRoot(&dm);
  EXPECT_EQ(FindComponentByQualifiedName(QStringLiteral("dm_SZAMLA.qry_SZAMLAK")), nullptr);
}

// One record with AFA = 10 and a watcher on AFA alone; NEV is there to be changed without being
// watched. The table is declared before the watcher, so the watcher is destroyed while its data
// source still exists.
class FieldChange_Watcher : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Table.AddField(QStringLiteral("AFA"), TzefFieldType::ftInteger);
    Table.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 20);
    Table.Open();
    Table.AppendRecord({Variant(10), Variant(QStringLiteral("a"))});
    Watch.DataSource = &Table;
    // Init() is stored at the moment of the call, because it is false again once ProcessAll has
    // returned.
    Watch.AddField(QStringLiteral("AFA"), [this](const QString &f, const Variant &o, const Variant &n) {
      Calls.push_back({f, o, n, Watch.Init()});
    });
    // Loaded comes after the data source, the field and the first record are in place. None of the
    // set-up steps may reach the handler, since the first test expects exactly one call after its
    // first edit.
    Watch.Loaded();
  }
  struct Call { QString Field; Variant Old, New; bool Init; };
  TzefMemTable Table;
  TzefFieldChange Watch;
  std::vector<Call> Calls;
};

TEST_F(FieldChange_Watcher, RealChangesOnly)
{
  int before = 0, after = 0;
  Watch.OnBeforeEditingChange = [&] { ++before; };
  Watch.OnAfterEditingChange = [&] { ++after; };
  Table.Edit();
  Table.FieldByName(QStringLiteral("AFA")).SetAsInteger(12);
  Table.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("b")); // another field
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Field, QStringLiteral("AFA"));
  EXPECT_EQ(Calls[0].Old.AsInteger(), 10);
  EXPECT_EQ(Calls[0].New.AsInteger(), 12);
  EXPECT_FALSE(Calls[0].Init);
  Table.Post();
  Table.Edit();
  // Writing 12 over 12 is no change, so the number of calls stays at 1.
  Table.FieldByName(QStringLiteral("AFA")).SetAsInteger(12); // the same value again
  Table.Post();
  EXPECT_EQ(Calls.size(), 1u);
  // There were two rounds of Edit and Post with three field writes in all. Both hooks end at 2, so
  // the second round counts although it called no field handler.
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 2);
  // ProcessAll calls the handler without any change: old and new are both the current 12, and
  // Init() tells the handler that this is such a run.
  Watch.ProcessAll();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_TRUE(Calls[1].Init);
  EXPECT_EQ(Calls[1].Old.AsInteger(), 12);
  EXPECT_EQ(Calls[1].New.AsInteger(), 12);
  EXPECT_FALSE(Watch.Init());
}

TEST(DataSetManager_Groups, NamesAndSwitching)
{
  TzefDataSetManager m;
  auto &groups = m.DataSetGroups();
  groups.Add(QStringLiteral("Group1"));
  groups.Add(QStringLiteral("Group7"));
  // The generated number is one above the highest in use: after Group1 and Group7 comes Group8,
  // not the free Group2 and not Group3 by count.
  EXPECT_EQ(groups.Add().Name(), QStringLiteral("Group8"));
  // This reference is used long after further groups were added, so the collection must not move
  // its groups when it grows.
  auto &edit = groups.Add(QStringLiteral("EDIT"));
  auto &browse = groups.Add(QStringLiteral("BROWSE"));
  // Names are compared without regard to case, so "edit" collides with "EDIT".
  EXPECT_THROW(browse.SetName(QStringLiteral("edit")), EDatasetManagerException);
  // The message is checked as well, which EXPECT_THROW cannot do; FAIL() is reached only if
  // nothing was thrown.
  try {
    browse.SetName(QString());
    FAIL();
  } catch (const EDatasetManagerException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A \"Name\" property nem lehet üres!"));
  }
  browse.SetName(QStringLiteral("BROWSE")); // its own name: nothing
  // The groups are given plain addresses, and unique_ptr keeps each table in its place while the
  // vector grows.
  std::vector<std::unique_ptr<TzefMemTable>> tables;
  for (int i = 0; i < 3; ++i) {
    tables.push_back(std::make_unique<TzefMemTable>());
    tables.back()->Name = QStringLiteral("T%1").arg(i);
    tables.back()->AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
    edit.DataSets().Add().SetDataSet(tables.back().get());
  }
  // T0 is now in both groups, T1 and T2 only in EDIT; the switch below depends on this.
  browse.DataSets().Add().SetDataSet(tables[0].get());
  try {
    // Add() has already made the entry when SetDataSet refuses the table, so an entry without a
    // dataset stays behind at index 1.
    browse.DataSets().Add().SetDataSet(tables[0].get());
    FAIL();
  } catch (const EDatasetManagerException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ez a dataset (T0) már létezik a groupban!"));
  }
  EXPECT_EQ(browse.DataSets().Items(1).DisplayName(), QStringLiteral("Unknown1"));
  m.SetActiveGroupName(QStringLiteral("edit"));
  EXPECT_EQ(m.ActiveGroup(), &edit);
  EXPECT_TRUE(edit.DataSets().Active());
  // Switching closes what the new group does not contain: T1 and T2 close, while the shared T0 is
  // open.
  m.SetActiveGroup(&browse);
  EXPECT_TRUE(tables[0]->Active());
  EXPECT_FALSE(tables[1]->Active());
  EXPECT_FALSE(tables[2]->Active());
  // Without an active group the last table closes too, and the group name reads as empty.
  m.SetActiveGroup(nullptr);
  EXPECT_FALSE(tables[0]->Active());
  EXPECT_EQ(m.ActiveGroupName(), QString());
}

} // namespace

#include "test_propertypath_fieldchange.moc"
