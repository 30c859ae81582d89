#pragma once

#include "zef/ui/zefheader.h"
#include "zef/ui/zefnavbarmenu.h"
#include "zef/ui/zefshortcut.h"

#include <QSplitter>

#include <memory>
#include <vector>

namespace zef {

// One entry of a menu definition: a folder ("group") or a command ("item").
struct TNavbarMenuDef
{
  bool IsGroup = false;
  QString Name;
  QString Group;  // "Navbar group\Folder\Sub-folder"
  QString Action;
  bool Bold = false;
  int ImageIndex = 0; // 1-based; 0 or less: the default image
  int GroupIndex = -1; // menu variants containing the entry; -1: every variant
};
using TNavbarMenuArray = std::vector<TNavbarMenuDef>;

struct TMenuHotKeyDef
{
  TShortCut ShortCut = 0;
  QWidget *Control = nullptr;
  QString Name;
};
using PMenuHotKeyDef = TMenuHotKeyDef *;

enum class TzefSplitterState { ssOpened, ssClosed };

// The main window's side bar: favourites (header and tree) over a navigation bar of menu
// trees, with hot keys that open a group or the favourites.
class TzefNavBarMenuControl : public QWidget
{
  Q_OBJECT
public:
  explicit TzefNavBarMenuControl(QWidget *AOwner = nullptr);
  ~TzefNavBarMenuControl() override;

  static QString BuildMenuXML(const TNavbarMenuArray &AMenuArray, int AGroupIndex, int ADefaultFolderImageIndex,
                              int ADefaultItemImageIndex);
  void BuildMenu(const QString &AMenuLines, int APosition);

  void AddHotKey(TShortCut AShortCut, QWidget *AControl, const QString &AName);
  void AddNavbarGroupHotKey(TShortCut AShortCut, TzefNavBarGroup *AControl);
  void AddNavbarGroupHotKey(TShortCut AShortCut, const QString &ANavbarGroupCaption);
  void RemoveHotKey(TShortCut AShortCut);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  int HotKeyCount() const { return int(FHotKeyList.size()); }
  const TMenuHotKeyDef &HotKey(int AIndex) const { return *FHotKeyList.at(size_t(AIndex)); }
  // The actions built from the hot keys; empty while none is built.
  QList<QAction *> HotKeyActions() const;
  // What a hot key's action does when it runs.
  void ActivateHotKey(const QString &AName);

  // The width the side bar needs so that neither a group's caption nor the favourites
  // header's is cut.
  int CaptionsWidth() const;

  int FavoritesHeight() const;
  void SetFavoritesHeight(int AValue);
  QString FavoritesText() const { return FFavoritesText; }
  void SetFavoritesText(const QString &AValue);
  TShortCut FavoritesShortCut() const { return FFavoritesShortCut; }
  void SetFavoritesShortCut(TShortCut AValue);
  bool ShowShortCuts() const { return FShowShortCuts; }
  void SetShowShortCuts(bool AValue);
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool AValue);
  TzefIncementalSearchShow IncrementalSearchShow() const { return FIncrementalSearchShow; }
  void SetIncrementalSearchShow(TzefIncementalSearchShow AValue);
  unsigned IncrementalSearchTimeOut() const { return FIncrementalSearchTimeOut; }
  void SetIncrementalSearchTimeOut(unsigned AValue);
  TzefNavbarMenuOptions *MenuOptions() const { return FMenuOptions; }
  int NavbarViewStyle() const { return FMenuNavBar->ViewStyle; }
  void SetNavbarViewStyle(int AValue) { FMenuNavBar->ViewStyle = AValue; }
  int View() const { return FMenuNavBar->View; }
  void SetView(int AValue) { FMenuNavBar->View = AValue; }

  QWidget *FavoritesPanel() const { return FFavoritesPanel; }
  TzefVirtualTreeMenu *FavoritesTreeMenu() const { return FFavoritesTreeMenu; }
  TzefHeader *FavoritesHeader() const { return FFavoritesHeader; }
  QString FavoritesXML() const { return FFavoritesTreeMenu->MenuXML(); }
  void SetFavoritesXML(const QString &AValue);
  TzefCustomNavbarMenu *MenuNavBar() const { return FMenuNavBar; }
  QSplitter *Splitter() const { return FSplitter; }
  TzefSplitterState SplitterState() const;
  void SetSplitterState(TzefSplitterState AValue);

  // A drop of the source tree's focused node on the favourites.
  void DropOnFavorites(TzefVirtualTreeMenu *ASource);

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  void FreeHotKeyActions();
  void RebuildHotKeyActions();
  void UpdateFavoritesCaption();
  void PrepareTreesForDragging();
  bool FavoritesKey(QKeyEvent *AEvent);

  QWidget *FFavoritesPanel;
  TzefVirtualTreeMenu *FFavoritesTreeMenu;
  TzefCustomNavbarMenu *FMenuNavBar;
  QString FFavoritesText;
  TzefHeader *FFavoritesHeader;
  TzefNavbarMenuOptions *FMenuOptions;
  QSplitter *FSplitter;
  TShortCut FFavoritesShortCut = 0;
  std::vector<std::unique_ptr<TMenuHotKeyDef>> FHotKeyList;
  bool FShowShortCuts = false;
  int FUpdateCount = 0;
  bool FIncrementalSearch = false;
  std::unique_ptr<QObject> FHotKeysActionList; // parent of the hot-key actions
  unsigned FIncrementalSearchTimeOut = 1000;
  TzefIncementalSearchShow FIncrementalSearchShow = TzefIncementalSearchShow::issNone;
  int FOpenedFavoritesHeight = 140;
};

} // namespace zef
