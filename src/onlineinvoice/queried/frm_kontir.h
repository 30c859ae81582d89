#pragma once
// "Számlák kontírozása feladáshoz": the queried invoices with their gross account,
// payment method and deadline, and the lines of the invoice in focus with their four
// accounts, one by one or collapsed into group lines. The user checks and corrects the
// accounts, keeps partner parameters and schemes from the context menus, may export the
// list, and goes on to the posting or cancels. What the changes do is in kontirrules.h.
#include "kontirrules.h"

#include "common/frm_ebasedialog.h"

#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QGroupBox;
class QSplitter;
class Tdm_NoiTetelek;
class Tfrm_NoiTetelMod;
namespace zef {
enum class TzefuiEditDirectMode;
class TzefGroupingTableView;
}

// The texts of a line's VAT columns: "Mentes" (the case) and "Áfa%".
void NOILineVatTexts(const TCustomImportInvoiceLine &ALine, QString &AMentes, QString &AAfa);
// An amount with thousands separators, two decimals, a space and the currency code.
QString NOIAmountText(zef::Currency AAmount, const QString &ACurrency);
// The order of two amount texts: by currency code, then by value.
bool NOIAmountTextLess(const QString &A, const QString &B);

class Tfrm_KONTIR : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  using TGetPreLoadInvoiceInfoEvent = std::function<void(Tfrm_KONTIR *ASender, const QString &AInvoiceNumber, QString &AText)>;

  explicit Tfrm_KONTIR(QWidget *AOwner = nullptr);
  ~Tfrm_KONTIR() override;

  // True exactly when the window closed through "Importálás folytatása".
  static bool Execute(TOrvenaImportInvoiceList *AImportInvoices, const zef::Variant &AKPNaploFkvsz,
                      const zef::Variant &ANaploFkvsz, TPaymentMethod AEmptyAsPaymentMethod,
                      TGetPreLoadInvoiceInfoEvent AOnInfoEvent);
  // Tests and the screens run take the window before it is shown.
  static std::function<void(Tfrm_KONTIR &)> &OnBeforeShow();

  // Prepares the window over the invoices (without showing it).
  void Prepare(TOrvenaImportInvoiceList *AImportInvoices, const zef::Variant &AKPNaploFkvsz,
               const zef::Variant &ANaploFkvsz, TPaymentMethod AEmptyAsPaymentMethod);

  TPaymentMethod EmptyAsPaymentMethod = TPaymentMethod::pmTransfer;
  TGetPreLoadInvoiceInfoEvent OnGetPreLoadInvoiceInfo;
  // The schemes of the run (the register's by default; tests give their own).
  std::unique_ptr<INoiSemaSource> SemaSource;
  TPartnerParamWriter PartnerWriter;
  // The connection of the partner and scheme lookups (the main one when not set).
  zef::TzefDatabaseController *Database = nullptr;

  zef::Variant CurrentInvoiceIndex() const;
  TOrvenaImportInvoice *CurrentInvoice() const;
  TImportInvoiceLine *CurrentInvoiceLine() const;
  TCustomImportInvoiceLine *CurrentInvoiceGroupLine() const;
  TKontirRules *Rules() const { return FKontir.get(); }

  // Refilling after a change.
  void FillInvoices();
  void FillLines();
  void FillGroupLines();
  void UpdateKontirText();
  // An edit of a cell, as the grid gives it; false (and the old text back) when refused.
  bool EditInvoiceCell(int ARow, int AColumn, const QString &AText);
  bool EditLineCell(int ARow, int AColumn, const QString &AText);
  // The context menus, rebuilt for the focused cell (tests read their actions).
  QMenu *BuildInvoiceMenu();
  QMenu *BuildLineMenu(int AColumn);
  // "Importálás folytatása".
  bool btn_IMPORTClick();

  QSplitter *spl_KONTIR;
  QGroupBox *gb_SZAMLAK;
  QGroupBox *gb_TETELEK;
  zef::TzefGroupingTableView *tv_Invoices;
  QTabWidget *pc_TETELEK;
  QWidget *ts_FULL;
  QWidget *ts_COLLAPSED;
  QTableWidget *tv_InvoiceLines;
  QTableWidget *tv_INVOICELINES_GR;
  QLabel *lb_KONTIR;
  QPushButton *btn_CLOSE;
  QPushButton *btn_IMPORT;
  QPushButton *btn_EXPORT;

  // Column numbers of the grids.
  enum TInvoiceColumn {
    icSmallBusiness, icSelfBilling, icCashAccounting, icSzamlaszam, icPartner, icPartner2, icFkvsz, icPaymentMethod, icKelte,
    icTeljido, icFizhat, icNetto, icAfa, icBrutto, icInvoiceColumns
  };
  enum TLineColumn {
    lcEloleg, lcForditott, lcDescription, lcNetto0, lcAfaFizet1, lcAfaVissza2, lcAfaFord3, lcAfakulcs, lcMentes,
    lcNetto, lcAfa, lcBrutto, lcLineColumns
  };

protected:
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void BuildWindow();
  void InvoiceFocused();
  // Grouped by the partner, its second column stands in the partner column's place.
  void InvoiceGroupingChanged();
  QString PartnerHint(const TOrvenaImportInvoice &AInvoice) const;
  // An action of a context menu: the change, then the grids refilled.
  void AddMenuAction(QMenu *AMenu, const char *AName, const QString &ACaption, std::function<void()> AProc,
                     std::function<void()> AAfter);
  void ShowLineMenu(const QPoint &APos);
  void ShowInvoiceMenu(const QPoint &APos);
  void SchemeNew();
  void SchemeEdit();
  void SchemeDelete();
  void SchemesChanged();
  // The scheme register's editor for a new row (no key) or the row of the key.
  bool SchemeEditor(zef::TzefuiEditDirectMode AMode, const zef::Variant &AKey,
                    std::function<void(Tfrm_NoiTetelMod &)> APrepare);
  zef::Variant CurrentSchemeKey() const;

  TOrvenaImportInvoiceList *FInvoices = nullptr;
  std::unique_ptr<TKontirUtils> FKontirUtils;
  std::unique_ptr<TKontirRules> FKontir;
  std::unique_ptr<Tdm_NoiTetelek> FDm;
  QMenu *FInvoiceMenu = nullptr;
  QMenu *FLineMenu = nullptr;
  bool FFilling = false;
  bool FImport = false;
};
