#pragma once
// A document dialog docked read-only in its list's detail page shows the list's current
// row. Its bound editors follow the row by themselves; what the dialog reads for one
// document (the partner's addresses and accounts, the deals, the site's accounts and
// desks, the reasons …) is read again here when the row moves: once per move, later, in
// the event loop, only while the page is shown (a hidden page catches up when shown) and
// never while the row is being edited (that ends with a state change, which asks again).
#include "zef/database/zefdataset.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// The panel of a list's detail page that takes a docked dialog: it fills the page and
// scrolls when the page is short.
QWidget *DokkoltPanel(QWidget *ADetailPage);

class TDokkoltNezet : public QObject, public zef::IzefDataSetObserver
{
public:
  // AView: the docked control (its visibility decides); AUjraolvas re-reads the lists.
  // The owner (the docked dialog) keeps it; it outlives neither the data set nor the dialog.
  TDokkoltNezet(zef::TzefDataSet &ADataSet, QWidget *AView, std::function<void()> AUjraolvas);
  ~TDokkoltNezet() override;

  void DataEvent(zef::TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(zef::TzefDataSet *ADataSet) override
  {
    if (ADataSet == FDataSet)
      FDataSet = nullptr;
  }
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;
  // Re-reads now when the row can be shown; true when it did.
  bool Frissit();
  // How many times the lists were read again (for the checks of the window).
  int Ujraolvasasok() const { return FSzamlalo; }

private:
  void Utemez();
  zef::TzefDataSet *FDataSet;
  QPointer<QWidget> FView;
  std::function<void()> FUjraolvas;
  bool FUtemezve = false, FElavult = true, FFut = false;
  int FSzamlalo = 0;
};
