/*
 * Docks a document window into its own side-bar group when the first enabled binding with an open
 * data set arrives, then points it at that record's source, key fields, table and sort. Bind drops
 * the previous binding, creates the window if needed, feeds it inside one update and then settles
 * whether the window or the label is seen. Sort changes flow the other way, from the window's
 * callback into the bound settings. The window is owned here but sits as a child in the group, so
 * its end is handled from both sides.
 */
#include "docmanagerbinding.h"

#include "common/appconfig.h"
#include "common/globalconfig.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h" // the data segment header needs the grid complete
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zeflookandfeelutils.h"
#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefshortcut.h"
#include "zef/ui/zefuimodules.h"

#include <QApplication>
#include <QLayout>

using namespace zef;

// Shared by all bindings and read when a window is to be made: clearing it leaves an existing
// window alone, and one registered late is picked up by the next Bind that needs a window.
TDocManagerBinding::TFactory &TDocManagerBinding::Factory()
{
  static TFactory factory;
  return factory;
}

const QString &TDocManagerBinding::NotAvailableText()
{
  static const QString text = QStringLiteral("Nem elérhető");
  return text;
}

const QString &TDocManagerBinding::NoRootFolderText()
{
  static const QString text = QStringLiteral("Nincs a könyvtár beállítva");
  return text;
}

TDocManagerBinding::TDocManagerBinding(TzefNavBarMenuControl *ASideBar, QObject *AParent)
    : QObject(AParent), FSideBar(ASideBar)
{
  // Both defaults read the settings when called, not now. The root path is asked for at every
  // binding; the user only when the window is created, so a later change of user has to reach the
  // window through SetUserID.
  RootPath = [] { return TGlobalConfig::Instance().DocManagerRootPath; };
  UserID = [] { return TAppconfig::Instance().CurrentUserID; };
}

TDocManagerBinding::~TDocManagerBinding()
{
  if (!FManager)
    return;
  // The window may sit in the side bar's group; it is freed here, not by the group.
  if (QWidget *w = FManager->Widget()) {
    // Disconnected first, because freeing the window below would otherwise run the destroyed
    // handler from CreateManager, which changes FManager itself.
    disconnect(w, nullptr, this, nullptr);
    w->setParent(nullptr);
  }
  FManager.reset();
}

zef::TzefuiDocManagerInfo *TDocManagerBinding::CurrentDocInfo() const
{
  // FInfoOwner is null both when no owner was given and when the owner has died; FGuarded tells
  // the two apart. Without an owner the plain pointer is returned, so the caller of Bind must keep
  // AInfo alive until the next Bind.
  if (FGuarded && !FInfoOwner)
    return nullptr; // its module is gone
  return FCurrentDocInfo;
}

bool TDocManagerBinding::ManagerShown() const
{
  // isHidden looks only at the window's own state, so a window that was shown inside a closed
  // group or a minimized main window still counts as shown.
  return FManager && FManager->Widget() && !FManager->Widget()->isHidden();
}

QString TDocManagerBinding::DescribeDataSource(const TzefDataSource *ADataSource, const IDocManagerWindow *AManager)
{
  QString result;
  try {
    if (!ADataSource)
      result = QStringLiteral("\"ADataSource = nil\"");
    else if (const QObject *owner = ADataSource->parent())
      result = ZefuiBareClassName(owner->metaObject()) + u'(' + owner->objectName() + QStringLiteral(").") +
               ADataSource->objectName();
    else
      result = QStringLiteral("\"ADataSource.Name = ") + ADataSource->objectName() + u'"';
    // The links are tested from the outside in and only the first gap is named, since the later
    // ones depend on it.
    QString missing;
    if (!AManager || !AManager->HasClient())
      missing = QStringLiteral("FDocManager.dm_CLIENT");
    else if (!AManager->HasStore())
      missing = QStringLiteral("FDocManager.dm_CLIENT.DocManager");
    else if (!AManager->HasStoreDataSource())
      missing = QStringLiteral("FDocManager.dm_CLIENT.DocManager.DataSource");
    if (!missing.isEmpty())
      result += QStringLiteral("\r\n") + missing;
  } catch (...) {
    // The description only helps to read an error; it never makes one.
  }
  return result;
}

void TDocManagerBinding::CreateManager()
{
  // Called by every successful Bind but does its work once. With no side bar, factory or widget
  // FManager stays null, and the next Bind tries again.
  if (FManager || !FSideBar || !Factory())
    return;
  std::unique_ptr<IDocManagerWindow> manager = Factory()();
  if (!manager || !manager->Widget())
    return;
  // Tells whether the manager object is itself the widget or a separate object wrapping one. It is
  // worked out now because the destroyed handler runs when the widget part is already gone and a
  // cast is no longer possible.
  const bool managerIsWidget = dynamic_cast<QWidget *>(manager.get()) == manager->Widget();
  FManager = std::move(manager);
  TzefCustomNavbarMenu *bar = FSideBar->MenuNavBar();
  FGroup = bar->AddGroup(QString::fromLatin1(GroupName), QString::fromUtf8(GroupCaption));
  FGroup->UseControl = true;
  FGroup->ShowControl = true;
  FLabel = new QLabel(NotAvailableText(), FGroup); // owned by the group's panel
  FLabel->setObjectName(QStringLiteral("lbl_DOCMANAGER"));
  FLabel->setAlignment(Qt::AlignCenter);
  QFont f = FLabel->font();
  f.setBold(true);
  FLabel->setFont(f);
  FLabel->setAutoFillBackground(true);
  FGroup->layout()->addWidget(FLabel);
  QWidget *w = FManager->Widget();
  // A form created as a top-level window has to become a plain child to sit in the layout.
  // Changing the flags hides a widget in Qt, hence the show() further down.
  w->setWindowFlags(Qt::Widget);
  FGroup->layout()->addWidget(w);
  // When the side bar goes first it takes the window with it; the binding then lets go.
  connect(w, &QObject::destroyed, this, [this, managerIsWidget] {
    // If the manager is the widget, Qt is already destroying it and a reset would delete it twice,
    // so the pointer is only let go. A separate wrapper still exists and has to be deleted here.
    if (managerIsWidget)
      (void)FManager.release();
    else
      FManager.reset();
  });
  ApplyColors();
  w->show();
  FLabel->hide();
  FManager->SetUserID(UserID ? UserID() : 0);
  FSideBar->AddNavbarGroupHotKey(ShortCut('D', scShift | scCtrl), FGroup.data());
  // ActiveGroupChanged reports later changes only, so the starting state is set here.
  w->setEnabled(bar->ActiveGroup() == FGroup);
  FManager->OnSortChanged = [this](int ASort, int ADirection) { SortChanged(ASort, ADirection); };
}

void TDocManagerBinding::Bind(TzefuiDocManagerInfo *AInfo, TzefDataSource *ADataSource, QObject *AInfoOwner)
{
  // Cleared before anything else, so every way out of here, also the early one while closing,
  // leaves no pointer to the former module's settings.
  FCurrentDocInfo = nullptr;
  FInfoOwner = nullptr;
  FGuarded = false;
  if (FClosing)
    return;
  TzefDataSet *dataSet = ADataSource ? ADataSource->DataSet() : nullptr;
  if (AInfo && AInfo->Enabled && dataSet && dataSet->Active()) {
    FCurrentDocInfo = AInfo;
    FInfoOwner = AInfoOwner;
    FGuarded = AInfoOwner != nullptr;
    CreateManager();
    if (FManager) {
      FManager->PrepareDocManager();
      FManager->BeginUpdate();
      // Ends the update when the block is left, also when one of the setters raises.
      struct TEndUpdate
      {
        IDocManagerWindow *M;
        ~TEndUpdate() { M->EndUpdate(); }
      } endUpdate{FManager.get()};
      // Taken before Clear and the setters run, so the text added to an error shows the links as
      // they stood before the attempt.
      const QString description = DescribeDataSource(ADataSource, FManager.get());
      try {
        FManager->Clear();
        FManager->SetDataSource(ADataSource);
        FManager->SetKeyFields(AInfo->KeyFieldNames);
        FManager->SetTableName(AInfo->TableName);
        FManager->SetSort(AInfo->DocSort, AInfo->DocSortDirection);
      } catch (const zef::Exception &e) {
        ZEF_RAISE(zef::Exception, e.Message() + QStringLiteral("\r\n") + description);
      } catch (const std::exception &e) {
        ZEF_RAISE(zef::Exception, QString::fromUtf8(e.what()) + QStringLiteral("\r\n") + description);
      }
    }
    if (FManager) {
      QWidget *w = FManager->Widget();
      // The binding is made even without a root folder; only the window is hidden. The path is
      // read again each time, so a folder set meanwhile brings the window back at the next Bind.
      const bool hasRoot = RootPath && !RootPath().isEmpty();
      if (!hasRoot)
        w->hide();
      else if (w->isHidden())
        w->show();
    }
  } else if (FManager && FManager->Widget() && !FManager->Widget()->isHidden()) {
    FManager->Widget()->hide();
  }
  UpdateGroupText();
}

void TDocManagerBinding::BindSegment(TzefuiDataSegment *ASegment)
{
  if (!ASegment) {
    Bind(nullptr, nullptr);
    return;
  }
  // The settings are a member of the segment, so the segment is also their guard.
  Bind(&ASegment->DocManagerInfo, ASegment->DataSource(), ASegment);
}

void TDocManagerBinding::UpdateGroupText()
{
  if (!FGroup || !FLabel)
    return;
  const bool hasRoot = RootPath && !RootPath().isEmpty();
  FLabel->setText(hasRoot ? NotAvailableText() : NoRootFolderText());
  FLabel->setVisible(!ManagerShown());
}

void TDocManagerBinding::SortChanged(int ADocSort, int ADocSortDirection)
{
  if (TzefuiDocManagerInfo *info = CurrentDocInfo()) {
    info->DocSort = ADocSort;
    info->DocSortDirection = ADocSortDirection;
  }
}

void TDocManagerBinding::ActiveGroupChanged(TzefNavBarGroup *AActive)
{
  // The test of FGroup matters when the group is gone: a null AActive would otherwise equal the
  // null group and enable the window.
  if (FManager && FManager->Widget())
    FManager->Widget()->setEnabled(FGroup && AActive == FGroup);
}

void TDocManagerBinding::ApplyColors()
{
  if (!FGroup)
    return;
  // Without a skin both stay invalid, and each one falls back to the system palette on its own.
  QColor back, text;
  if (TzefLookAndFeelUtils::IsSkinActive()) {
    back = TzefLookAndFeelUtils::GetCommonColor(TzefCommonSkinColor::cscWindow);
    text = TzefLookAndFeelUtils::GetCommonColor(TzefCommonSkinColor::cscWindowText);
  }
  const QPalette system = QApplication::palette();
  if (!back.isValid())
    back = system.color(QPalette::Base);
  if (!text.isValid())
    text = system.color(QPalette::Text);
  for (QWidget *w : {static_cast<QWidget *>(FGroup.data()), static_cast<QWidget *>(FLabel.data())}) {
    if (!w)
      continue;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
  }
}
