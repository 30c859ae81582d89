// Property paths: event handlers assigned by path and properties written from dynamic
// values (objects, numbers, enumerations, text); the actions controller.
#include "zef/common/propertypath.h"
#include "zef/ui/zefuiactionscontroller.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace zef;

namespace {

class TEvSub : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QAction *Action READ Action WRITE SetAction)
public:
  using QObject::QObject;
  QAction *Action() const { return FAction; }
  void SetAction(QAction *v) { FAction = v; }
  QAction *FAction = nullptr;
signals:
  void Changed(int AValue);
};

class TEvOwner : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QObject *Sub READ Sub)
  Q_PROPERTY(QObject *Empty READ Empty)
  Q_PROPERTY(QAction *Action READ Action WRITE SetAction)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
  Q_PROPERTY(Qt::FocusPolicy Policy READ Policy WRITE SetPolicy)
  Q_PROPERTY(int Fixed READ Width)
public:
  explicit TEvOwner(QObject *AParent = nullptr) : QObject(AParent), FSub(new TEvSub(this)) {}
  QObject *Sub() const { return FSub; }
  QObject *Empty() const { return nullptr; }
  QAction *Action() const { return FAction; }
  void SetAction(QAction *v) { FAction = v; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &v) { FCaption = v; }
  int Width() const { return FWidth; }
  void SetWidth(int v) { FWidth = v; }
  Qt::FocusPolicy Policy() const { return FPolicy; }
  void SetPolicy(Qt::FocusPolicy v) { FPolicy = v; }
  TEvSub *FSub;
  QAction *FAction = nullptr;
  QString FCaption;
  int FWidth = 0;
  Qt::FocusPolicy FPolicy = Qt::NoFocus;
signals:
  void Clicked();
};

class TEvReceiver : public QObject
{
  Q_OBJECT
public:
  int Clicks = 0, Others = 0, Last = 0;
public slots:
  void DoClick() { ++Clicks; }
  void DoOther() { ++Others; }
  void TakeInt(int AValue) { Last = AValue; }
  void TakeText(const QString &) {}
};

TEST(PropertyPath_Events, AnEventKeepsOneHandlerAssignedByPath)
{
  TEvOwner owner;
  TEvReceiver r;
  SetEventPropertyByPath(&owner, QStringLiteral("OnClicked"), {&r, QStringLiteral("DoClick")});
  emit owner.Clicked();
  EXPECT_EQ(r.Clicks, 1);
  // A second assignment replaces the first, as an event property does.
  SetEventPropertyByPath(&owner, QStringLiteral("clicked"), {&r, QStringLiteral("doother")});
  emit owner.Clicked();
  EXPECT_EQ(r.Clicks, 1);
  EXPECT_EQ(r.Others, 1);
  // No receiver clears it.
  SetEventPropertyByPath(&owner, QStringLiteral("Clicked"), {});
  emit owner.Clicked();
  EXPECT_EQ(r.Others, 1);
  // The owner of the last segment is reached along the path; its arguments are passed on.
  SetEventPropertyByPath(&owner, QStringLiteral("Sub.OnChanged"), {&r, QStringLiteral("TakeInt")});
  emit owner.FSub->Changed(42);
  EXPECT_EQ(r.Last, 42);
  // An owner that cannot be reached: nothing is assigned and nothing is raised.
  EXPECT_NO_THROW(SetEventPropertyByPath(&owner, QStringLiteral("Empty.OnChanged"), {&r, QStringLiteral("TakeInt")}));
  EXPECT_NO_THROW(SetEventPropertyByPath(&owner, QStringLiteral("Nope.OnChanged"), {&r, QStringLiteral("TakeInt")}));
}

TEST(PropertyPath_Events, UnknownEventMethodOrArgumentsAreErrors)
{
  TEvOwner owner;
  TEvReceiver r;
  SetEventPropertyByPath(&owner, QStringLiteral("Clicked"), {&r, QStringLiteral("DoClick")});
  EXPECT_THROW(SetEventPropertyByPath(&owner, QStringLiteral("OnMissing"), {&r, QStringLiteral("DoClick")}), EPropertyError);
  EXPECT_THROW(SetEventPropertyByPath(&owner, QStringLiteral("Clicked"), {&r, QStringLiteral("NoSuchSlot")}), EPropertyError);
  EXPECT_THROW(SetEventPropertyByPath(&owner, QStringLiteral("Sub.Changed"), {&r, QStringLiteral("TakeText")}),
               EPropertyError);
  // A refused assignment leaves the handler that was there.
  emit owner.Clicked();
  EXPECT_EQ(r.Clicks, 1);
}

TEST(PropertyPath_TValue, WritesObjectsNumbersEnumerationsAndText)
{
  TEvOwner owner;
  QAction action(QStringLiteral("Új"));
  SetPropertyTValueByPath(&owner, QStringLiteral("Action"), QObjectToValue(&action));
  EXPECT_EQ(owner.FAction, &action);
  // A dotted path sets the sub-object's property, not the first object's.
  SetPropertyTValueByPath(&owner, QStringLiteral("Sub.Action"), QObjectToValue(&action));
  EXPECT_EQ(owner.FSub->FAction, &action);
  SetPropertyTValueByPath(&owner, QStringLiteral("Sub.Action"), TValue());
  EXPECT_EQ(owner.FSub->FAction, nullptr); // the empty value is nil
  SetPropertyTValueByPath(&owner, QStringLiteral("Width"), TValue::From<int32_t>(120));
  EXPECT_EQ(owner.FWidth, 120);
  SetPropertyTValueByPath(&owner, QStringLiteral("Policy"), TValue::From<int32_t>(int(Qt::StrongFocus)));
  EXPECT_EQ(owner.FPolicy, Qt::StrongFocus);
  SetPropertyTValueByPath(&owner, QStringLiteral("caption"), TValue::From(QStringLiteral("Partnerek")));
  EXPECT_EQ(owner.FCaption, QStringLiteral("Partnerek"));
  // Missing properties and empty objects on the way do nothing.
  EXPECT_NO_THROW(SetPropertyTValueByPath(&owner, QStringLiteral("Missing"), TValue::From<int32_t>(1)));
  EXPECT_NO_THROW(SetPropertyTValueByPath(&owner, QStringLiteral("Empty.Action"), QObjectToValue(&action)));
  EXPECT_NO_THROW(SetPropertyTValueByPath(&owner, QString(), TValue::From<int32_t>(1)));
  // A value that does not fit the property's type.
  QObject plain;
  EXPECT_THROW(SetPropertyTValueByPath(&owner, QStringLiteral("Action"), QObjectToValue(&plain)), EInvalidCast);
  EXPECT_EQ(owner.FAction, &action);
  EXPECT_THROW(SetPropertyTValueByPath(&owner, QStringLiteral("Width"), QObjectToValue(&action)), EInvalidCast);
  EXPECT_THROW(SetPropertyTValueByPath(&owner, QStringLiteral("Fixed"), TValue::From<int32_t>(1)), EPropertyError);
}

TEST(UI_ActionsController, RoutesEachActionToItsRegistration)
{
  QObject owner;
  auto *controller = new TzefuiActionsController(&owner); // owned by its owner
  QAction insert(QStringLiteral("Új")), edit(QStringLiteral("Módosít"));
  QList<QAction *> calls;
  controller->RegisterAction(nullptr, [&](QAction *a) { calls << a; }); // ignored
  EXPECT_EQ(controller->Count(), 0);
  controller->RegisterAction(&insert, [&](QAction *a) { calls << a; });
  EXPECT_TRUE(controller->IsRegistered(&insert));
  EXPECT_FALSE(controller->IsRegistered(&edit));
  controller->RegisterAction(&edit, [&](QAction *a) { calls << a << a; });
  // Only the first registration of an action answers.
  controller->RegisterAction(&insert, [&](QAction *) { ADD_FAILURE() << "second registration called"; });
  insert.trigger();
  edit.trigger();
  EXPECT_EQ(calls, (QList<QAction *>{&insert, &edit, &edit}));
  // The controller that registered an action last executes it.
  TzefuiActionsController other;
  int others = 0;
  other.RegisterAction(&insert, [&](QAction *) { ++others; });
  calls.clear();
  insert.trigger();
  EXPECT_EQ(others, 1);
  EXPECT_TRUE(calls.isEmpty());
  // Gone with its owner: the actions run nothing of it any more.
  delete controller;
  edit.trigger();
  EXPECT_TRUE(calls.isEmpty());
}

// A derived controller does more after each run (the list window's grid actions).
class TCountingController : public TzefuiActionsController
{
public:
  int After = 0;
  void ActionExecute(QAction *ASender) override
  {
    TzefuiActionsController::ActionExecute(ASender);
    ++After;
  }
};

TEST(UI_ActionsController, DerivedControllerRunsAfterEveryAction)
{
  TCountingController c;
  QAction a;
  int runs = 0;
  c.RegisterAction(&a, [&](QAction *) { ++runs; });
  a.trigger();
  a.trigger();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(c.After, 2);
}

} // namespace

#include "test_propertypath_events.moc"
