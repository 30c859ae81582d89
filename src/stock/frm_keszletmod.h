#pragma once
// The stock document dialog of the kinds without a partner (transfer, scrapping, other
// movements) and the base of the others: date, number, site, issuing warehouse, the lines
// (edited in the item dialog through the list's line segment), remark and footer, a
// barcode reader, and the ways out "Félretesz" (saved, still open), "Lezár" (closed) and
// leaving without saving.
#include "common/frm_basedbpagecontroldialog.h"
#include "keszlettypes.h"

#include "zef/common/variant.h"

#include <memory>
#include <vector>

class QFormLayout;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TDokkoltNezet;
class Tdm_KESZLET;
class TRegisterDBComboBox;
class TRegisterDBMemo;
namespace zef {
class TzefDataSet;
class TzefDBEdit;
class TzefGrid;
class TzefuiDataSegment;
class TzefWedgeBarCodeReader;
} // namespace zef

class Tfrm_KESZLETMOD : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETMOD(QWidget *AOwner = nullptr);
  ~Tfrm_KESZLETMOD() override;

  // The dialog's caption of a kind.
  static QString Caption(TSzallevClass AClass);

  Tdm_KESZLET *Module() const { return FDm; }

  // The rows of the line detail panel: field, caption and the current line's text, its
  // amounts in AOsszegFormatum.
  struct TReszlet
  {
    QString Mezo, Felirat, Szoveg;
  };
  static std::vector<TReszlet> Reszletek(const zef::TzefDataSet *ATetelek, const QString &AOsszegFormatum);
  std::vector<TReszlet> Reszletek() const;
  void RefreshReszletek();
  // The "EDI ár" row of the detail panel (shown on documents received by EDI).
  bool EdiReszletLathato() const;
  bool Closed() const;
  bool Editing() const;
  // The display format of the document currency onto the line grid's amounts, the
  // detail panel and the total (returned, with the currency's code); quantities in the
  // quantity format.
  virtual QString UpdateSummaryFormat();

  // The lines through the list window's line segment; a line is added only while the
  // owning list allows it (TetelFelveheto).
  bool TetelFelveheto() const;
  bool TetelInsert();
  bool TetelEdit();
  bool TetelDelete();
  // A code read by the barcode reader: the product's line, when it is a product.
  void Vonalkod(const QString &ACode);
  // "Félretesz", "Lezár", "Bizonylat előnézet".
  bool Felretesz();
  bool Lezaras();
  void Elonezet();
  bool CloseQuery() override;
  // Docked read-only in the list's detail page: what this dialog reads for one document
  // follows the list's current row from now on (DokkoltFrissites), and the barcode
  // reader stays off.
  void Dokkol();
  void DokkoltFrissites();
  TDokkoltNezet *DokkoltNezet() const { return FDokkolt.get(); }
  void ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled) override;

  zef::TzefDBEdit *de_SZ_KELTE, *ed_SZALLITOSZAM;
  TRegisterDBComboBox *lcb_TELEPHELY, *lcb_RAKTAR, *lcb_MEGJEGYZES, *lcb_FOOTER;
  TRegisterDBMemo *m_MEGJEGYZES, *m_FOOTER;
  QToolButton *btn_MEGJEGYZESTOROL, *btn_FOOTERTOROL;
  zef::TzefGrid *tv_TETELEK;
  QPushButton *btn_TETELUJ, *btn_TETELMOD, *btn_TETELTOROL, *btn_LEZAR, *btn_PRINT;
  QLabel *lbl_RAKTAR, *lbl_OSSZESEN;
  QWidget *ts_MEGJEGYZES;
  QFrame *pnl_RESZLETEK = nullptr;
  zef::TzefWedgeBarCodeReader *bc_VONALKOD = nullptr;

protected:
  // The header rows; the partner levels add theirs.
  QFormLayout *fl_FEJ = nullptr;
  void showEvent(QShowEvent *AEvent) override;
  // The rules that depend on the lines (warehouse and site locked while there are lines).
  virtual void ApplyRules();
  void SetEdiReszlet(bool AVisible);
  // The warehouses the header offers: the site's (the document's at the head office) and
  // the document's own.
  std::vector<std::pair<zef::Variant, QString>> RaktarLista() const;
  // The lists read for one document (the docked view reads them again for each row).
  virtual void DokumentumListak();
  Tdm_KESZLET *FDm = nullptr;
  bool FNoCheckClose = false;
  QWidget *FActiveControl_Insert = nullptr, *FActiveControl_Edit = nullptr;

private:
  zef::TzefuiDataSegment *TetelSegment() const;
  void UpdateOsszesen();
  bool FShown = false;
  QString FOsszegFormatum = QStringLiteral("0,.00"), FOsszesenFormatum = QStringLiteral("0,.00");
  std::vector<std::pair<QLabel *, QLabel *>> FReszletek;
  std::unique_ptr<TDokkoltNezet> FDokkolt;
};
