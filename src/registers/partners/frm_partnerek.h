#pragma once
// "Partnerek": the partner register's list window over Tdm_PARTNER; the caption follows
// the data module's role filter. Four segments: the partners, and under them the current
// partner's further addresses, contacts and bank accounts; the contacts also as cards in
// the panel on the left.
#include "common/frm_basedbclientsimple.h"

#include "zef/ui/zefui_frm_basedbclient.h"

#include <functional>

class QCheckBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class TContactCardView;
class Tdm_PARTNER;

// The list's stored parameters: beside the grid's, whether the contact panel hides itself.
class TPartnerekModuleParameters : public zef::TzefuiDBClientModuleParameters
{
  ZEF_RTTI_CLASS(TPartnerekModuleParameters, zef::TzefuiDBClientModuleParameters)
public:
  bool AutoHideContacts() const { return FAutoHideContacts; }
  void SetAutoHideContacts(bool AValue) { FAutoHideContacts = AValue; }
  bool FAutoHideContacts = false;
};

class Tfrm_PARTNEREK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNEREK(QWidget *AOwner = nullptr);
  ~Tfrm_PARTNEREK() override;
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  // The caption for a role filter (1 customers, 2 suppliers, 4 carriers, else all).
  static QString CaptionFor(int APartnerTipus);
  Tdm_PARTNER *DataModule() const;
  QCheckBox *cb_ALLTYPES = nullptr, *cb_TOROLT = nullptr;
  QAction *a_GROUPDELETE = nullptr, *a_ETIKETT = nullptr, *a_SEACRHCONTACT = nullptr, *a_EGYESITES = nullptr,
          *a_CEGTAR = nullptr, *a_TERMEKMEGFELELTETES = nullptr, *a_TERMEKAKCIOK = nullptr,
          *a_EGYEDIARAK = nullptr;
  // The actions' work (the buttons and the tests call these).
  void GroupDelete();
  void Etikett();
  // The current partner's partner-product links in a window of their own.
  void TermekMegfeleltetes();
  // The partner's promotions or special prices in their own window, opened once the action is over.
  void OpenPartnerPrices(const QString &AModule);
  void SearchContact();
  void Egyesites();
  void CegtarLookup();
  // Text of the group-delete question.
  static QString GroupDeleteQuestion(int ACount);

  void UpdateDeleteCaption();
  QAction *a_ALLTYPES = nullptr; // the "all partners" check on the bar

  // ---- the detail segments and the contact panel ----
  zef::TzefuiDataSegment *seg_PCIM = nullptr, *seg_KAPCSOLATTARTO = nullptr, *seg_BANKSZAMLA = nullptr;
  zef::TzefGrid *gr_PCIM = nullptr, *gr_KAPCSOLATTARTO = nullptr, *gr_BANKSZAMLA = nullptr;
  QTabWidget *pc_DETAIL = nullptr;
  QAction *a_PB_INSERT = nullptr, *a_PB_EDIT = nullptr, *a_PB_DELETE = nullptr;
  // Makes segment AIndex (0 partners, 1 addresses, 2 contacts, 3 bank accounts) the one
  // the standard actions work on, with its rights.
  void ActivateSegment(int AIndex);
  // The contact panel "Partner kapcsolattartók": hidden on its own (auto-hide) or filling
  // the window (maximised); it never floats.
  QWidget *dp_KAPCSOLATTARTOK = nullptr;
  TContactCardView *cv_KAPCSOLATTARTOK = nullptr;
  zef::TzefGrid *gr_CARDS = nullptr; // the cards' rows (not shown)
  QToolButton *btn_CONTACTS_AUTOHIDE = nullptr, *btn_CONTACTS_MAXIMIZE = nullptr;
  bool AutoHideContacts() const { return FAutoHideContacts; }
  void SetAutoHideContacts(bool AValue);
  void SetContactsMaximized(bool AValue);

  // ---- web tools and document search ----
  QAction *a_GOOGLE_ID = nullptr, *a_GOOGLE_ADDRESS = nullptr, *a_GOOGLE_MAP = nullptr, *a_BIZONYLATOK = nullptr;
  // The search texts of the current partner: its name and identifiers, or its name and
  // address, each joined by single blanks.
  QStringList IdSearchTexts() const;
  QStringList AddressSearchTexts() const;
  void GoogleSearchById();
  void GoogleSearchByAddress();
  void ShowOnMap();
  // "Bizonylatok": the documents of the current partner.
  void SearchDocuments();
  // Filled by the invoicing layer: searches the documents of one record (caption, kind
  // "BIZ_PARTNER", key, name, whether the list is a picker) and opens the one chosen;
  // true when one was. Unset, the command says document search is not available.
  using TDocumentSearch = std::function<bool(const QString &ACaption, const QString &AKind, int AID,
                                             const QString &AName, bool ASelectionMode)>;
  static TDocumentSearch DocumentSearch;
  static const char *const SDocumentSearchNotAvailable;

private:
  zef::TzefuiDataSegment *AddDetailSegment(const QString &AName, const QString &ADataSource, zef::TzefGrid *AGrid,
                                           const QString &AKey, const QString &ADialog, int ARightCode,
                                           const QString &AEvent);
  void BuildDetails();
  void BuildContactPanel(QSplitter *AHost);
  QString Current(const char *AField) const;
  // Whether a partner action may run on the current row (merge, labels, documents, ...).
  bool PartnerActionAllowed(const QAction *AAction) const;
  bool HasPartner() const;
  bool FAutoHideContacts = false;
  bool FContactsMaximized = false;
  QSplitter *FDetailSplit = nullptr;
};
