#pragma once
// "Pénztárbizonylatok": the petty-cash vouchers of the firm and year over its own voucher
// module, with receipts and payments (ordinary or recorded afterwards), closing, printing,
// copying, reversal, renumbering and the group delete of open vouchers.
#include "common/frm_basedbclientmulti.h"

#include "zef/common/variant.h"

#include <QHash>
#include <QList>
#include <functional>

class Tdm_PENZTARBIZONYLAT;
struct TPenztarbizonylatValasztas;

// What a voucher row allows in the list.
struct THPListaSor
{
  bool HasRows = true;
  bool Lezarva = false, Szigoru = false, Exportalt = false, Storno = false, Stornozott = false, Utolagos = false;
  bool Penztarzart = false;
};

struct THPListaAkciok
{
  bool Lezar = false, Modosit = false, Torol = false, Nyomtat = false, Masol = false, Ujrasorszamozas = false,
       CsoportosNyomtatas = false;
  bool Sztorno = false; // the delete reverses (a sealed voucher)
  static THPListaAkciok Of(const THPListaSor &ASor);
};

class Tfrm_PENZTARBIZONYLATOK : public Tfrm_EBASEDBCLIENTMULTI
{
  Q_OBJECT
public:
  explicit Tfrm_PENZTARBIZONYLATOK(QWidget *AOwner = nullptr);
  void Loaded() override;

  // The picker of the group delete: the keys of the open vouchers of desks without strict
  // accounts chosen by the user (empty: nothing). By default this list opened as a
  // multi-select picker; tests put their own in.
  static std::function<QList<int>(QWidget *AParent)> &GroupDeletePicker();
  // The batch print's picker: the vouchers chosen in this list opened as a multi-select
  // picker, narrowed by AFilter when it is not empty.
  static QList<TPenztarbizonylatValasztas> PickForPrint(const QString &AFilter);
  // The window's own commands (hidden and disabled when it serves as a picker).
  QList<QAction *> OwnActions() const;
  // The year renumbering works on: the whole number after the first "/" of a voucher
  // number (the whole text when it has none); anything else is refused.
  static int ReorderYear(const QString &ABizonylatszam);
  // The direction as the list shows it: "BE" for a receipt, "KI" for a payment.
  static QString IranyText(const zef::Variant &AIrany);

  Tdm_PENZTARBIZONYLAT *DataModule() const;
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  // The items of the current voucher (shown by the docked editor).
  zef::TzefuiDataSegment *seg_TETELEK = nullptr;
  QWidget *pnl_DETAIL = nullptr; // where the editor is docked, inside the detail page
  QAction *a_INSERT_BE, *a_INSERT_KI, *a_INSERT_UBE, *a_INSERT_UKI, *a_CLOSE, *a_PRINT, *a_PRINT_BATCH, *a_COPY,
      *a_REORDER, *a_GROUP_DELETE, *a_STORNO;

  void NewVoucher(bool AUtolagos, bool ABeveteli);
  void GroupDelete();
  void Reorder();
  void Copy();
  void UpdateActions();

  // The name of a user (AKiallito) or a person shown for a key in the grid.
  QString Nev(bool AKiallito, int AID) const;

private:
  THPListaSor CurrentRow() const;
  mutable QHash<int, QString> FFelhasznalok, FSzemelyek;
};
