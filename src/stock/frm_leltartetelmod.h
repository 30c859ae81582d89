#pragma once
// "Fellelt készletek megadása": the counted quantities of a count, row by row along the
// count sheet (the typed quantity is the counted stock) or by product search (it is added
// to what was counted so far), with the settlement price; read-only for a closed count.
#include "common/frm_ebasebuttondialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class Tdm_LELTARAK;
namespace zef {
class TzefGrid;
}

class Tfrm_LELTARTETELMOD : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_LELTARTETELMOD(QWidget *AOwner = nullptr);
  // The dialog on the module's current count.
  void SetModule(Tdm_LELTARAK *ADm);
  // The columns of a count's lines (this dialog's and the count list's detail page):
  // book and counted stock as "0,.00", the settlement price in the firm currency's format.
  static void TetelOszlopok(zef::TzefGrid &AGrid);

  // Saves the typed quantity and price onto the current line; true when saved.
  bool Rogzit();
  // Replace mode (the count sheet's order) or additive mode (search, then add).
  void SetSoros(bool AValue);
  // The first line whose product name starts with the text becomes current.
  bool Keres(const QString &AText);
  void Frissit();

  zef::TzefGrid *tv_TETELEK;
  QCheckBox *chk_LELTARIVLELTAR;
  QLabel *lbl_FIGYELEM;
  QLineEdit *ed_KERES, *ed_ADD_MENNYISEG, *ed_ELSZAMOLOAR;

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  Tdm_LELTARAK *FDm = nullptr;
  bool FLezart = false;
};
