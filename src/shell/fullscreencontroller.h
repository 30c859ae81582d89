#pragma once

// The full-screen mode of one module window: the window leaves its tab, covers the whole
// screen without a border at a larger zoom, and goes back into its tab afterwards.

#include <QObject>
#include <QPointer>
#include <functional>

class QTabWidget;
class QWidget;

// How a report preview window takes part (its preview's zoom and zoom mode). Report
// previews register this seam when they exist; without it every window is a plain one.
class IFullScreenReportPreview
{
public:
  virtual ~IFullScreenReportPreview() = default;
  virtual double PreviewZoom() const = 0;
  virtual void SetPreviewZoom(double AZoom) = 0;
  virtual int PreviewZoomMode() const = 0; // 0: no mode, the zoom counts
  virtual void SetPreviewZoomMode(int AMode) = 0;
  // Lets the preview control fill its window again after docking.
  virtual void AlignPreview() = 0;
};

class TFullScreenController : public QObject
{
  Q_OBJECT
public:
  // AForm is docked as a page of ADockSite. AZoomOnFullScreen: the window setting of
  // the same name (percent added to the zoom; 0 or less: none).
  TFullScreenController(QWidget *AForm, QTabWidget *ADockSite, int AZoomOnFullScreen, QObject *AParent = nullptr);
  ~TFullScreenController() override;

  // Switches on (the constructor does not) and off; each once.
  void FullScreenOn();
  void FullScreenOff();
  bool IsOn() const { return FOn; }

  // 1 + AZoomOnFullScreen / 100 rounded half away from zero to two decimals; 1 for 0 or less.
  static long double ZoomFactorOf(int AZoomOnFullScreen);
  // A report preview's part of a window; null for plain windows.
  static std::function<IFullScreenReportPreview *(QWidget *AForm)> &ReportPreviewOf();
  // Mirrors the application configuration's FullScreen flag by default.
  static std::function<void(bool)> &SetApplicationFullScreen();

  QWidget *Form() const { return FForm; }
  QTabWidget *DockSite() const { return FDockSite; }
  int PageIndex() const { return FPageIndex; }
  int Zoom() const { return FZoom; }
  long double ZoomFactor() const { return FZoomFactor; }

protected:
  // The key hook while the mode is on: an application event filter, so Alt+F4 is gone
  // before any handler of the window sees it; every other key goes on as before.
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  int FormZoom() const;
  void SetFormZoom(int AZoom);

  QPointer<QWidget> FForm;
  QPointer<QTabWidget> FDockSite;
  Qt::WindowFlags FBorderStyle;
  int FPageIndex = -1;
  int FZoom = 100;
  double FReportZoom = 100;
  int FReportZoomMode = 0;
  long double FZoomFactor = 0;
  QString FTabText;
  QPointer<QWidget> FFocus;
  int FZoomOnFullScreen = 0;
  bool FOn = false;
};
