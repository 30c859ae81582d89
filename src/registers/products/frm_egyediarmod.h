#pragma once
// "Akció adatainak megadása": a special-price list's name and validity, and on the page
// "Tételek" its items, each edited in Tfrm_EGYEDIARTETELMOD. The items are posted in the
// list's transaction, so saving the list saves them and cancelling drops them. Items whose
// stored price differs from the one computed from their product are red, with a hint.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QPushButton;
class QTabWidget;

namespace zef {
class TzefGrid;
}

class Tfrm_EGYEDIARMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_EGYEDIARMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
  QTabWidget *pc_TETELEK = nullptr;
  zef::TzefGrid *gr_TETELEK = nullptr;
  QPushButton *btn_TETEL_INSERT = nullptr, *btn_TETEL_EDIT = nullptr, *btn_TETEL_DELETE = nullptr;

  // The item dialog over a new item or the focused one; true when it was saved.
  bool EditItem(bool AInsert);
  // Deletes the focused item (in the list's transaction).
  void DeleteItem();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void UpdateButtons();
};
