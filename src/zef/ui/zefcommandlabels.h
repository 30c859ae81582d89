#pragma once

// A bar of clickable text labels in groups, used as a compact option switch: exactly one
// label of the whole bar is active and drawn in SelectedFont; clicking a label activates
// it and reports it (the label's OnSelect, then the bar's Select signal).

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

class TzefCommandLabels;
class TzefCommandGroup;

enum class TzefGroupAlign { gaVertical, gaHorizontal };
enum class TzefLabelsAlign { laLeft, laRight, laTop, laBottom };

class TzefCmdLabel
{
public:
  TzefCmdLabel(TzefCommandGroup &AGroup, int AIndex);
  ~TzefCmdLabel();
  TzefCmdLabel(const TzefCmdLabel &) = delete;
  TzefCmdLabel &operator=(const TzefCmdLabel &) = delete;

  QString Name = QStringLiteral("TzefCmdLabel");
  QString Caption() const;
  void SetCaption(const QString &AValue);
  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  QLabel *Label() const { return FLabel; }
  TzefCommandGroup &Group() const { return FGroup; }
  int Index() const;
  QString DisplayName() const { return Name + QString::number(Index()); }
  int Tag = 0;
  std::function<void(TzefCmdLabel &ASender)> OnSelect;

private:
  TzefCommandGroup &FGroup;
  QLabel *FLabel;
  bool FActive = false;
};

class TzefCommandGroup
{
public:
  TzefCommandGroup(TzefCommandLabels &ABar, int AIndex);
  ~TzefCommandGroup();
  TzefCommandGroup(const TzefCommandGroup &) = delete;
  TzefCommandGroup &operator=(const TzefCommandGroup &) = delete;

  QString Name;
  QWidget *GroupControl() const { return FArea; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);
  int Size() const { return FSize; }
  void SetSize(int AValue);
  TzefLabelsAlign LabelsAlign() const { return FLabelsAlign; }
  void SetLabelsAlign(TzefLabelsAlign AValue);

  TzefCmdLabel &AddLabel(const QString &ACaption = QString(), int ATag = 0);
  int LabelCount() const { return int(FLabels.size()); }
  TzefCmdLabel &CmdLabel(int AIndex) const { return *FLabels.at(AIndex); }
  int IndexOf(const TzefCmdLabel &ALabel) const;
  TzefCommandLabels &Bar() const { return FBar; }
  void LayoutLabels();

private:
  TzefCommandLabels &FBar;
  QWidget *FArea;
  bool FAutoSize = false;
  int FSize = 50;
  TzefLabelsAlign FLabelsAlign = TzefLabelsAlign::laRight;
  std::vector<std::unique_ptr<TzefCmdLabel>> FLabels;
};

class TzefCommandLabels : public QWidget
{
  Q_OBJECT
public:
  explicit TzefCommandLabels(QWidget *AParent = nullptr);
  ~TzefCommandLabels() override;

  TzefCommandGroup &AddGroup();
  int GroupCount() const { return int(FGroups.size()); }
  TzefCommandGroup &CommandGroup(int AIndex) const { return *FGroups.at(AIndex); }
  int IndexOf(const TzefCommandGroup &AGroup) const;

  TzefGroupAlign GroupAlign() const { return FGroupAlign; }
  void SetGroupAlign(TzefGroupAlign AValue);
  // The ordinary groups' side and the side of the groups after the auto-sized one.
  Qt::Edge GetDefaultGroupAlign() const;
  Qt::Edge GetDefaultGroupAutoSizedAlign() const;

  QFont SelectedFont() const { return FSelectedFont; }
  void SetSelectedFont(const QFont &AFont);
  QColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(const QColor &AColor);

  // The first active label of the groups in order; setting another label activates it.
  TzefCmdLabel *ActiveItem() const;
  void SetActiveItem(TzefCmdLabel *ALabel);

  void LayoutGroups();

signals:
  void Select(zef::TzefCmdLabel *ALabel);

protected:
  void resizeEvent(QResizeEvent *AEvent) override;
  void paintEvent(QPaintEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  friend class TzefCmdLabel;
  friend class TzefCommandGroup;
  void LabelActivated(TzefCmdLabel &ALabel);
  void ApplyFont(TzefCmdLabel &ALabel) const;

  std::vector<std::unique_ptr<TzefCommandGroup>> FGroups;
  TzefGroupAlign FGroupAlign = TzefGroupAlign::gaVertical;
  QFont FSelectedFont;
  QColor FSelectedColor = QColor(27, 73, 175);
};

} // namespace zef
