#pragma once
// The base of the postings of a date interval (invoices, petty-cash vouchers): the
// interval, the cash journal of cash-paid documents, and the choice of ledger accounts.
// Every choice prefers the account the caller gives (the partner's, the product's, the
// journal's own) and falls back to the year's posting settings, and for the partner and
// rounding accounts to the fixed defaults "311", "454", "381", "869" and "969".
//
// Directions: -1 is an outgoing document (customer side), anything else incoming
// (supplier side). Invoice kind 1 is domestic. Currency 1 is HUF.
#include "customfokonyvifeladas.h"

#include "xmldomnode.h"

#include <QStringList>

class TCustomDateIntervalFeladas : public TCustomFokonyviFeladas
{
public:
  explicit TCustomDateIntervalFeladas(zef::TzefDatabaseController *AController);

  zef::TDateTime DatumTol() const { return FDatumTol; }
  zef::TDateTime DatumIg() const { return FDatumIg; }
  void SetDatumTol(zef::TDateTime AValue); // the date part only
  void SetDatumIg(zef::TDateTime AValue);
  bool ValidIdoszak() const { return FDatumTol.Value() <= FDatumIg.Value(); }

  int KpNaploID() const { return FKpNaploID; }
  // -1: none. Another journal reads its ledger account (else the cash account of the
  // settings, else "381").
  void SetKpNaploID(int AValue);
  const QString &KpNaploFOKONYVISZAM() const { return FKpNaploFOKONYVISZAM; }

  // "KÉSZPÉNZ", "KP", "CASH", "BARGELD", "KÉZPÉNZ".
  QStringList CashPaymentTexts;
  // Whether the payment method is a cash method (its KP flag).
  bool GetKeszpenzesFizetesiMod(int AFizetesiModID);
  // Whether the text is one of the cash texts as a whole, ignoring case.
  bool GetKeszpenzesFizetesiMod(const QString &AFizetesiModStr) const;

  QString GetAFAFkvsz(int ASzamlaIrany);
  QString GetPartnerFkvsz(int ASzamlaTipus, int AIrany, int APenznemID, const zef::Variant &AFizModID,
                          const zef::Variant &AFkvszVevo, const zef::Variant &AFkvszSzallito);
  QString GetPartnerFkvsz(bool AIsKP, bool AIsBelfoldi, bool AIsVevo, bool AIsDevizas, const QString &AFKVSZ_Vevo,
                          const QString &AFKVSZ_Szallito);
  // A document read from XML: the domestic customer account, in foreign currency when
  // "nem_kotelezo/penznem" names one.
  QString GetPartnerFkvsz(const IXMLDOMNode &AXMLNode);
  QString GetTermekFkvsz(int ASzamlaTipus, int AIrany, bool ATermek, bool AEloleg, bool AElolegFelhasznalas,
                         const zef::Variant &AFkvszTermek, const zef::Variant &AFkvszErtekesites,
                         const zef::Variant &AFkvszKoltseg);
  QString GetTermekFkvsz(const IXMLDOMNode &ATetelXMLNode);
  void GetKerekitesiFkvSzamok(TFokonyviFeladasType AFokonyviFeladasType, int ASzamlaIrany, int ASzamlaTipus,
                              int APenznemID, bool AKeszpenzes, bool ANegativKerekites, const zef::Variant &AFkvszNaplo,
                              const zef::Variant &AFkvszPenztar, QString &Out_Kerekites_T_FKVSZ,
                              QString &Out_Kerekites_K_FKVSZ);

  // The cash flag of a payment method (the register by default; tests give their own).
  std::function<bool(int AFizetesiModID)> IsKPFizmod;

private:
  QString PartnerTable(bool AVevo, bool ABelfoldi, bool AHUF);
  zef::TDateTime FDatumTol, FDatumIg;
  int FKpNaploID = -1;
  QString FKpNaploFOKONYVISZAM;
};
