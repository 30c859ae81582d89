#pragma once
// "Gazdasági esemény adatainak megadása": the event's header (name, journal type,
// account nature, VAT type, percent mode, description) and its lines: a grid of the
// lines with editors of the current line (the accounts and collection codes with their
// pickers, F2), new, delete and the automatic lines, the sides' totals below. OK runs the
// module's save check before anything is posted. Docked in the list's detail page it
// shows the list's current event, read-only.
#include "registers/registerwindowsetup.h"

#include "common/frm_basedbpaneldialog.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TDokkoltNezet;
class Tdm_GAZDASAGIESEMENY;
enum class TKnowSelectorForm;

namespace zef {
class TzefDBEdit;
class TzefDBLookupCombobox;
class TzefGrid;
} // namespace zef

class Tfrm_GAZDASAGIESEMENYMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_GAZDASAGIESEMENYMOD(QWidget *AOwner = nullptr);
  ~Tfrm_GAZDASAGIESEMENYMOD() override;
  std::vector<zef::TzefDBEdit *> Editors;
  TRegisterDBComboBox *cb_NAPLOTIPUS, *cb_NAPLO, *cb_FSZJELLEG, *cb_AFATIPUS, *cb_PARTNER, *cb_FIZETESIMOD, *cb_PENZNEM;
  TRegisterDBCheckBox *chk_PERCENTMODE;

  zef::TzefGrid *gr_TETELEK = nullptr;
  zef::TzefDBEdit *ed_T_FKVSZ = nullptr, *ed_K_FKVSZ = nullptr, *ed_ERTEK = nullptr;
  zef::TzefDBLookupCombobox *lcb_AFAKULCS_ID = nullptr, *lcb_AFABONTAS_ID = nullptr;
  // The line's collection codes of the kinds 1 (job number), 2 (cost centre), 3 (cost bearer).
  zef::TzefDBLookupCombobox *lcb_MUNKASZAM = nullptr, *lcb_KOLTSEGHELY = nullptr, *lcb_KOLTSEGVISELO = nullptr;
  // The pickers of the accounts (the chart of the event's year) and of the codes.
  QToolButton *btn_T_FKVSZ = nullptr, *btn_K_FKVSZ = nullptr, *btn_MUNKASZAM = nullptr, *btn_KOLTSEGHELY = nullptr,
              *btn_KOLTSEGVISELO = nullptr;
  QPushButton *btn_TETEL_UJ = nullptr, *btn_TETEL_TOROL = nullptr, *btn_AUTOTETEL = nullptr;
  QLabel *lbl_OSSZESEN = nullptr;
  // The VAT rate and breakdown of the automatic lines (not stored).
  QComboBox *cb_AUTO_AFAKULCS = nullptr, *cb_AUTO_AFABONTAS = nullptr;

  // The sides' totals under the grid and the breakdowns the current line may take.
  void RefreshLineState();
  // What the journal type and the nature leave editable, the journals of the type
  // (AJournals), and the value column's format of percentages or of the currency.
  void ApplyHeaderRules(bool AJournals);
  // Docked in the list's detail page: the lists of the shown event are read again when
  // the list's row moves.
  void Dokkol();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  class TLineObserver;
  void BuildLines(Tdm_GAZDASAGIESEMENY *ADM);
  void LineAction(const std::function<void()> &AAction);
  void LoadAutoAfabontas();
  // Opens the picker for the current line's field (a line is begun when there is none).
  void Pick(TKnowSelectorForm AForm, const QString &AField, int ATipus);
  bool ViewMode() const;
  Tdm_GAZDASAGIESEMENY *FDM = nullptr;
  std::unique_ptr<TLineObserver> FObserver;
  std::unique_ptr<TDokkoltNezet> FDokkolt;
  bool FRefreshQueued = false;
};
