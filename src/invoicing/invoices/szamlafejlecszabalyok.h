#pragma once
// The invoice dialog's header rules that need no window: the notice when the year an
// invoice is filed under (Tdm_SZAMLA::IsSzamlaYearModify) is not open yet, the text of the format choice,
// when "IBAN" is offered, which tax numbers an invoice type needs, whether the type of
// services supplied at a distance may be chosen, and the partner kind of each direction.
#include <QDate>
#include <QString>

class TSzamlaFejlecSzabalyok
{
public:
  TSzamlaFejlecSzabalyok() = delete;

  // The notice is due when the firm's latest year is known (above 0), the year follows
  // the issue date and the issue date's year is beyond the latest year.
  static bool EvUzenetKell(int AMaxEv, bool AEvKeltebol, int AKelteEv);
  static QString EvUzenet(bool ABejovo, int AEv);

  // "format (first language)", with ", second language" when it is set and differs.
  static QString FormatumSzoveg(const QString &AFormatum, const QString &ANyelv1, const QString &ANyelv2);

  // With fixed-period settlement the fulfilment date follows the payment deadline (and is
  // not typed) when the firm asks for it or the fulfilment date is before 2015.
  static bool TeljidoKovetiFizhatot(bool AHatarozott, const QDate &ATeljido, bool AFizhatTeljidoHatarozott);

  // "IBAN" is offered on outgoing invoices of type 1 whose firm account has an IBAN.
  static bool IbanLathato(bool AKimeno, int ASzamlaTipus, bool AIbanExists);

  struct TAdoszamok
  {
    bool Eu = false, Belfoldi = false;
  };
  // The EU tax number for type 2; on an incoming invoice the domestic one when the EU one
  // is not required.
  static TAdoszamok KotelezoAdoszamok(int ASzamlaTipus, bool ABejovo);

  // The refusal of the type "Távolról nyújtható szolg." (compared ignoring case) while no
  // VAT rate of a foreign country may go on it; empty when the type may be chosen.
  static QString TipusHiba(const QString &ATipusSzoveg, int AHasznalhatoAfakulcsok);

  // The country code (ISO 3166, two letters) of a Windows locale id as the invoice
  // languages store it ("HU" for 1038); empty for an unknown one.
  static QString OrszagKod(int ALcid);
  // The item dialog's name captions: "Megnevezés, HU:", or "Megnevezés:" without a code.
  static QString MegnevezesCimke(const QString &AOrszagKod);

  // The partners offered: customers (1) for an outgoing invoice, suppliers (2) otherwise.
  static int PartnerTipus(int AIrany) { return AIrany < 0 ? 1 : 2; }
};
