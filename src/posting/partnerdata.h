#pragma once
// A partner as an outside document gives it: a name, up to five tax identifiers, an
// address and bank data, but no key. The setters cut each text to its column in the
// partner tables (a null stays null), so what is searched for is what could be stored.
#include "zef/common/variant.h"

#include <QString>

enum class TPartnerEqualCase { ecNone, ecAdoszam, ecHUadoEU, ecAdoEU, ecAdo3O, ecAdoCsop, ecAdoAzon, ecNevCim };
// "Adószám", "EU adószám", ...; empty for ecNone.
QString PartnerEqualCaseText(TPartnerEqualCase ACase);

// The first AMaxLength characters of a text; a null stays null.
zef::Variant SetStringLength(const zef::Variant &AData, int AMaxLength);
// The same, then through the Windows-1250 code page and back (missing characters become
// its substitutes), as the database would keep it.
zef::Variant SetWindows1250Length(const zef::Variant &AData, int AMaxLength);
QString Windows1250Text(const QString &AText);

// The next free partner code of the firm as a sub-select with one "?" for the firm: one
// more than the largest all-digit code (empty and over-long codes are skipped, the value
// read as bigint so no code can break the statement), or 1.
QString PartnerNextKodSelect(const QString &AFirm);
struct TFeladasSQL;
// The insert of a partner whose code the database works out, tried once more when another
// workstation committed the same code meanwhile (the unique index refused it, which
// Firebird reports as no_dup for an index and unique_key_violation for a constraint; the
// second try reads the committed code and takes the next one).
TFeladasSQL WithPartnerKodRetry(const TFeladasSQL &AInsert);

struct TPartnerDATA
{
  zef::Variant FMegnevezes, FAdoszam, FEUAdoszam, FThirdStateTaxNumber, FCsopAdoszam, FAdoAzonosito;
  zef::Variant FOrszagID, FOrszagKod, FIranyitoszam, FHelyseg, FUtca, FKozterjellegID, FKozterjelleg;
  zef::Variant FHazszam, FEpulet, FLepcsohaz, FEmelet, FAjto;
  zef::Variant FBank_Nev, FBank_Giro, FBank_Iban, FBank_SwiftCode, FBank_Penznem;
  zef::Variant FFkvsz_Szallito, FFkvsz_Vevo, FFkvsz_Koltseg, FFkvsz_Arbevetel;
  zef::Variant FAdozasiforma_ID, FPenzforgalmi, FFizetesimod_ID;
  QString FMegnevezesInDB;
  QString FPartnerkodInDB;
  bool FIsNewData = false;
  TPartnerEqualCase FEqualCase = TPartnerEqualCase::ecNone;

  void Create(const zef::Variant &AMegnevezes, const zef::Variant &AAdoszam, const zef::Variant &AEUAdoszam,
              const zef::Variant &AThirdStateTaxNumber, const zef::Variant &AOrszagID, const zef::Variant &AOrszagKod,
              const zef::Variant &AIranyitoszam, const zef::Variant &AHelyseg, const zef::Variant &AUtca,
              const zef::Variant &AKozterjellegID, const zef::Variant &AKozterjelleg, const zef::Variant &AHazszam,
              const zef::Variant &AEpulet, const zef::Variant &ALepcsohaz, const zef::Variant &AEmelet,
              const zef::Variant &AAjto, const zef::Variant &ABank_Nev, const zef::Variant &ABank_Giro,
              const zef::Variant &ABank_Iban, const zef::Variant &ABank_SwiftCode, const zef::Variant &ABank_Penznem);
  void Clear();
  void SetGeneralPrivatePerson();
  bool IsAdoHatAzon() const;
  TPartnerEqualCase EqualCase() const { return FEqualCase; }
  QString PartnerInfo() const;

  void SetMegnevezes(const zef::Variant &V) { FMegnevezes = SetWindows1250Length(V, 100); }
  void SetAdoszam(const zef::Variant &V) { FAdoszam = SetStringLength(V, 13); }
  void SetEUAdoszam(const zef::Variant &V) { FEUAdoszam = SetStringLength(V, 15); }
  void SetThirdStateTaxNumber(const zef::Variant &V) { FThirdStateTaxNumber = SetStringLength(V, 20); }
  void SetOrszagKod(const zef::Variant &V) { FOrszagKod = SetStringLength(V, 2); }
  void SetIranyitoszam(const zef::Variant &V) { FIranyitoszam = SetStringLength(V, 10); }
  void SetHelyseg(const zef::Variant &V) { FHelyseg = SetWindows1250Length(V, 50); }
  void SetUtca(const zef::Variant &V) { FUtca = SetWindows1250Length(V, 50); }
  void SetKozterjelleg(const zef::Variant &V) { FKozterjelleg = SetStringLength(V, 20); }
  void SetHazszam(const zef::Variant &V) { FHazszam = SetStringLength(V, 10); }
  void SetEpulet(const zef::Variant &V) { FEpulet = SetStringLength(V, 10); }
  void SetLepcsohaz(const zef::Variant &V) { FLepcsohaz = SetStringLength(V, 10); }
  void SetEmelet(const zef::Variant &V) { FEmelet = SetStringLength(V, 10); }
  void SetAjto(const zef::Variant &V) { FAjto = SetStringLength(V, 10); }
  void SetBank_Nev(const zef::Variant &V) { FBank_Nev = SetStringLength(V, 40); }
  void SetBank_Giro(const zef::Variant &V) { FBank_Giro = SetStringLength(V, 26); }
  void SetBank_Iban(const zef::Variant &V) { FBank_Iban = SetStringLength(V, 40); }
  void SetBank_SwiftCode(const zef::Variant &V) { FBank_SwiftCode = SetStringLength(V, 11); }
  void SetBank_Penznem(const zef::Variant &V) { FBank_Penznem = SetStringLength(V, 3); }
  void SetFkvsz_Szallito(const zef::Variant &V) { FFkvsz_Szallito = SetStringLength(V, 15); }
  void SetFkvsz_Vevo(const zef::Variant &V) { FFkvsz_Vevo = SetStringLength(V, 15); }
  void SetFkvsz_Koltseg(const zef::Variant &V) { FFkvsz_Koltseg = SetStringLength(V, 15); }
  void SetFkvsz_Arbevetel(const zef::Variant &V) { FFkvsz_Arbevetel = SetStringLength(V, 15); }
};
