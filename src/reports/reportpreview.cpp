/*
 * Shows a report's prepared pages one at a time in a scroll area under a tool bar. The page widget
 * keeps no page of its own: for each size query and repaint it asks the preview for the report,
 * page index and zoom. A change to any of these three therefore has to end in UpdateView, which
 * resizes and repaints the widget and rewrites the page label. Page moves share SetPageIndex and
 * zoom steps share SetZoom, so the limits are kept in those two.
 */
#include "reportpreview.h"

#include "reportpainter.h"
#include "zefreport.h"

#include "zef/common/zefexception.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zef::report {

// The page itself, painted at the preview's zoom (100 % = the paper's size at 96 dpi).
class TReportPageView : public QWidget
{
public:
  explicit TReportPageView(TReportPreview &APreview) : QWidget(nullptr), FPreview(APreview) {}

  // Null without a report or when the index is past the last page, so callers need a fallback. The
  // pointer leads into the report's own page list and is looked up anew each time instead of being
  // kept.
  const TPreparedPage *Page() const
  {
    TzefReport *r = FPreview.Report();
    if (!r || FPreview.PageIndex() >= r->PreparedPages().PageCount())
      return nullptr;
    return &r->PreparedPages().Pages[size_t(FPreview.PageIndex())];
  }
  // Without the margin. With no page the size falls back to 210 x 297 mm, which at zoom 1 gives
  // 794 x 1123 pixels.
  QSize PageSizePx() const
  {
    const TPreparedPage *p = Page();
    const QSizeF mm = p ? p->PaperSize : QSizeF(210, 297);
    const qreal pxPerMm = 96.0 / 25.4 * FPreview.Zoom();
    return QSize(qRound(mm.width() * pxPerMm), qRound(mm.height() * pxPerMm));
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    const TPreparedPage *p = Page();
    if (!p)
      return;
    const QSize size = PageSizePx();
    const QRectF target(QPointF((width() - size.width()) / 2.0, Margin), QSizeF(size));
    painter.fillRect(target.translated(3, 3), Qt::gray);
    TReportPainter::PaintPage(painter, *p, target);
  }

public:
  static constexpr int Margin = 10;

private:
  TReportPreview &FPreview;
};

namespace {

QToolButton *Button(QWidget *AParent, QHBoxLayout *ALayout, const QString &AText, const QString &AName)
{
  auto *b = new QToolButton(AParent);
  b->setText(AText);
  b->setObjectName(AName);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ALayout->addWidget(b);
  return b;
}

}  // namespace

std::function<void(QMenu &, TzefReport &, QWidget *)> &TReportPreview::ExportMenuHook()
{
  static std::function<void(QMenu &, TzefReport &, QWidget *)> hook;
  return hook;
}

TReportPreview::TReportPreview(QWidget *AParent) : QWidget(AParent)
{
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QHBoxLayout;
  outer->addLayout(bar);
  connect(Button(this, bar, QStringLiteral("Nyomtatás"), QStringLiteral("PrintB")), &QToolButton::clicked, this,
          &TReportPreview::PrintReport);
  FExportButton = Button(this, bar, QStringLiteral("Exportálás"), QStringLiteral("ExportB"));
  FExportButton->setPopupMode(QToolButton::InstantPopup);
  FExportButton->setMenu(&FExportMenu);
  // Refilled at each opening, since the entries depend on the report shown and the hook installed
  // at that moment. Without a report the plain PDF entry appears, and ExportPdf then returns at
  // once.
  connect(&FExportMenu, &QMenu::aboutToShow, this, [this] {
    FExportMenu.clear();
    // The program's exports when they are installed (PDF among them); else the plain PDF.
    if (FReport && ExportMenuHook())
      ExportMenuHook()(FExportMenu, *FReport, this);
    else
      FExportMenu.addAction(QStringLiteral("PDF fájl…"), this, &TReportPreview::ExportPdf);
  });
  connect(Button(this, bar, QStringLiteral("Első oldal"), QStringLiteral("FirstB")), &QToolButton::clicked, this,
          &TReportPreview::FirstPage);
  connect(Button(this, bar, QStringLiteral("Előző oldal"), QStringLiteral("PriorB")), &QToolButton::clicked, this,
          &TReportPreview::PriorPage);
  FPageLabel = new QLabel(this);
  FPageLabel->setObjectName(QStringLiteral("PageLabel"));
  bar->addWidget(FPageLabel);
  connect(Button(this, bar, QStringLiteral("Következő oldal"), QStringLiteral("NextB")), &QToolButton::clicked, this,
          &TReportPreview::NextPage);
  connect(Button(this, bar, QStringLiteral("Utolsó oldal"), QStringLiteral("LastB")), &QToolButton::clicked, this,
          &TReportPreview::LastPage);
  connect(Button(this, bar, QStringLiteral("Kicsinyítés"), QStringLiteral("ZoomOutB")), &QToolButton::clicked, this,
          [this] { SetZoom(FZoom / 1.25); });
  connect(Button(this, bar, QStringLiteral("Nagyítás"), QStringLiteral("ZoomInB")), &QToolButton::clicked, this,
          [this] { SetZoom(FZoom * 1.25); });
  bar->addStretch();
  FScroll = new QScrollArea(this);
  FScroll->setWidgetResizable(false);
  FScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FView = new TReportPageView(*this);
  FScroll->setWidget(FView);
  outer->addWidget(FScroll, 1);
  setFocusPolicy(Qt::StrongFocus);
  // Clicks and keys reach these inner widgets first; the filter swallows Esc there and moves the
  // focus to the preview, whose keyPressEvent turns the pages.
  FScroll->installEventFilter(this);
  FScroll->viewport()->installEventFilter(this);
  FView->installEventFilter(this);
  // Has to come after FView and FPageLabel are made, as it uses both.
  UpdateView();
}

TReportPreview::~TReportPreview() = default;

// Goes back to the first page without emitting PageChanged. Later repaints still use the pointer,
// so pass nullptr before the report is destroyed.
void TReportPreview::SetReport(TzefReport *AReport)
{
  FReport = AReport;
  FPage = 0;
  UpdateView();
}

int TReportPreview::PageCount() const
{
  return FReport ? FReport->PreparedPages().PageCount() : 0;
}

void TReportPreview::SetPageIndex(int AIndex)
{
  // The inner max keeps the upper bound at 0 when there are no pages, because std::clamp needs low
  // <= high. With 5 pages 7 becomes 4; with none, LastPage's -1 becomes 0.
  const int clamped = std::clamp(AIndex, 0, std::max(0, PageCount() - 1));
  if (clamped == FPage)
    return;
  FPage = clamped;
  UpdateView();
  FScroll->verticalScrollBar()->setValue(0);
  // Emitted last, so receivers already see the new page, label and scroll position.
  emit PageChanged(FPage);
}

void TReportPreview::SetZoom(qreal AZoom)
{
  // From 1.0 the sixth step of 1.25 gives about 3.81; the seventh would be 4.77 and stops at 4,
  // and zooming out from there gives 3.2.
  FZoom = std::clamp(AZoom, 0.25, 4.0);
  UpdateView();
}

void TReportPreview::ZoomToFit(bool AWholePage)
{
  // The current zoom is divided out so the result doesn't depend on it. For a 794 x 1123 page in a
  // 1000 x 800 viewport the margins leave 980 x 780: the width alone gives 1.23, the whole page
  // 0.69.
  const QSizeF page = QSizeF(FView->PageSizePx()) / FZoom; // at 100 %
  const QSize area = FScroll->viewport()->size() - QSize(2 * TReportPageView::Margin, 2 * TReportPageView::Margin);
  if (page.isEmpty() || area.isEmpty())
    return;
  const qreal byWidth = area.width() / page.width();
  SetZoom(AWholePage ? std::min(byWidth, area.height() / page.height()) : byWidth);
}

void TReportPreview::UpdateView()
{
  const QSize page = FView->PageSizePx();
  FView->resize(page.width() + 2 * TReportPageView::Margin, page.height() + 2 * TReportPageView::Margin);
  // Pages of equal size leave resize without effect, so the repaint is requested explicitly.
  FView->update();
  FPageLabel->setText(PageCount() == 0 ? QStringLiteral("0 / 0")
                                       : QStringLiteral("%1 / %2").arg(FPage + 1).arg(PageCount()));
}

void TReportPreview::PrintReport()
{
  if (!FReport)
    return;
  try {
    FReport->Print({}, true, this);
  } catch (const Exception &e) {
    QMessageBox::warning(this, QStringLiteral("Nyomtatás"), e.Message());
  }
}

void TReportPreview::ExportPdf()
{
  if (!FReport)
    return;
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exportálás PDF fájlba"), QString(),
                                                    QStringLiteral("PDF fájl (*.pdf)"));
  if (file.isEmpty())
    return;
  try {
    FReport->ExportToPdf(file);
  } catch (const Exception &e) {
    QMessageBox::warning(this, QStringLiteral("Exportálás"), e.Message());
  }
}

void TReportPreview::keyPressEvent(QKeyEvent *AEvent)
{
  switch (AEvent->key()) {
  case Qt::Key_Escape:
    AEvent->accept();  // an embedded preview never closes its window
    return;
  case Qt::Key_PageDown:
    NextPage();
    return;
  case Qt::Key_PageUp:
    PriorPage();
    return;
  case Qt::Key_Home:
    // Home and End without Ctrl move nothing but still count as handled, so they don't travel on
    // to the parent widget.
    if (AEvent->modifiers() & Qt::ControlModifier)
      FirstPage();
    return;
  case Qt::Key_End:
    if (AEvent->modifiers() & Qt::ControlModifier)
      LastPage();
    return;
  default:
    QWidget::keyPressEvent(AEvent);
  }
}

bool TReportPreview::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Qt sends ShortcutOverride before it tries shortcuts; accepting it makes Esc arrive as an
  // ordinary key press, which is then swallowed here too.
  if (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ShortcutOverride) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    if (key->key() == Qt::Key_Escape) {
      AEvent->accept();
      return true;
    }
  }
  // Only the focus moves; the click itself is passed on.
  if (AEvent->type() == QEvent::MouseButtonPress)
    setFocus(Qt::MouseFocusReason);
  return QWidget::eventFilter(AWatched, AEvent);
}

}  // namespace zef::report
