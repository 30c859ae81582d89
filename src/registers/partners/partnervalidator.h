#pragma once
// Checks a partner's tax identifiers and address against the rules of its kind before an
// invoice is issued to it. Never raises: Validate returns false with one message a line.
#include "zef/common/variant.h"

#include <QString>

class TPartnerValidator
{
public:
  QString Adoszam, EUAdoszam, CsoportAdoszam, IdegenAdoszam, EVallRegSzam, Kepviselo;
  QString Irsz, Helyseg, Utca, Hazszam, Epulet, Lepcsohaz, Emelet, Ajto;
  zef::Variant OrszagID = zef::Variant::Null();
  // Invoice kind of the document being checked; Null outside invoice closing.
  zef::Variant Szamlatipus = zef::Variant::Null();

  const QString &KozterJelleg() const { return FKozterJelleg; }
  void SetKozterJelleg(const QString &AValue) { FKozterJelleg = AValue.trimmed(); }

  // Messages are joined by CR LF.
  bool Validate(int AJelleg, bool ACheckKepviselo, QString &AErrorMessage, bool ACheckEvallRegSzamIfEVall);

private:
  QString FKozterJelleg;
  int FJelleg = -1;
  bool FCheckEvallRegSzamIfEVall = false;
};
