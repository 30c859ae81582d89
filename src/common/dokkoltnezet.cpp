/*
 * Builds the scrolling panel for a docked control and re-reads the control's lists when its data
 * set changes. Data events and the view's show event go to Utemez, which gathers them into one
 * zero-delay timer; Frissit then runs the callback if the state allows it. FElavult remembers a
 * refresh still owed, while FUtemezve and FFut prevent duplicate and nested runs.
 */
#include "dokkoltnezet.h"

#include "zef/common/zefexception.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

QWidget *DokkoltPanel(QWidget *ADetailPage)
{
  if (!ADetailPage->layout())
    new QVBoxLayout(ADetailPage);
  auto *scroll = new QScrollArea(ADetailPage);
  scroll->setObjectName(QStringLiteral("sb_DETAIL"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *panel = new QWidget(scroll);
  panel->setObjectName(QStringLiteral("pnl_DETAIL"));
  new QVBoxLayout(panel);
  scroll->setWidget(panel);
  ADetailPage->layout()->addWidget(scroll);
  return panel;
}

TDokkoltNezet::TDokkoltNezet(zef::TzefDataSet &ADataSet, QWidget *AView, std::function<void()> AUjraolvas)
    : QObject(nullptr), FDataSet(&ADataSet), FView(AView), FUjraolvas(std::move(AUjraolvas))
{
  FDataSet->AddObserver(this);
  if (AView)
    AView->installEventFilter(this);
  Utemez();
}

TDokkoltNezet::~TDokkoltNezet()
{
  if (FDataSet)
    FDataSet->RemoveObserver(this);
}

void TDokkoltNezet::DataEvent(zef::TzefDataEvent AEvent, int)
{
  switch (AEvent) {
  case zef::TzefDataEvent::deScrolled:
  case zef::TzefDataEvent::deDataSetChanged:
  case zef::TzefDataEvent::deLayoutChanged:
  case zef::TzefDataEvent::deStateChanged:
    FElavult = true;
    Utemez();
    break;
  default:
    break;
  }
}

bool TDokkoltNezet::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (AObject == FView && AEvent->type() == QEvent::Show && FElavult)
    Utemez();
  return QObject::eventFilter(AObject, AEvent);
}

void TDokkoltNezet::Utemez()
{
  if (FUtemezve)
    return;
  FUtemezve = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before Frissit, so that an event raised during the re-read can schedule another run.
    FUtemezve = false;
    if (FView && FView->isVisible())
      Frissit();
  });
}

bool TDokkoltNezet::Frissit()
{
  if (FFut || !FUjraolvas || !FDataSet->Active() || FDataSet->IsEmpty() || FDataSet->IsEditing())
    return false;
  FFut = true;
  // Cleared before the callback: a change that arrives while the lists are being read marks them
  // stale again and is not lost.
  FElavult = false;
  try {
    FUjraolvas();
  } catch (const zef::Exception &) {
    // A view that cannot read its lists shows the row without them; the list goes on.
    FElavult = true;
  }
  FFut = false;
  ++FSzamlalo;
  return true;
}
