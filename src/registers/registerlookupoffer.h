#pragma once
// A lookup of a firm's small list (partner types, store chains) that takes a typed name:
// a name not in the list is offered for insertion ("... nem található a ... között!
// Felveszi?") and, on Yes, becomes a new row of the current firm, chosen at once.
#include <QString>

namespace zef {
class TzefDatabaseController;
class TzefDataSource;
class TzefDBLookupCombobox;
} // namespace zef

struct TRegisterLookupOfferSpec
{
  QString Table;       // PARTNERTIPUSOK
  QString KeyField;    // PARTNERTIPUS_ID
  QString Generator;   // GEN_PARTNERTIPUS_ID
  int MaxLength = 40;  // of MEGNEVEZES
  QString ListCaption; // "partner típusok", the question's second part
  QString Event;       // the change event sent after an insert
};

class TRegisterLookupOffer
{
public:
  TRegisterLookupOffer() = delete;
  static TRegisterLookupOfferSpec PartnerTipusok();
  static TRegisterLookupOfferSpec Uzletlancok();
  // The lookup of AField (the spec's key) of ASource over the current firm's rows by name,
  // with the offer installed.
  static zef::TzefDBLookupCombobox *Create(zef::TzefDataSource *ASource, zef::TzefDatabaseController *AController,
                                           const TRegisterLookupOfferSpec &ASpec);
  // Makes ACombo editable and asks about an unknown name when its editor is left.
  static void Install(zef::TzefDBLookupCombobox *ACombo, const TRegisterLookupOfferSpec &ASpec);
  static QString Question(const QString &AText, const TRegisterLookupOfferSpec &ASpec);
  // Inserts the name (trimmed, cut to the column) for the current firm, refreshes the
  // combo's list and chooses the new row; false for a blank name or without a list.
  static bool Add(zef::TzefDBLookupCombobox *ACombo, const TRegisterLookupOfferSpec &ASpec, const QString &AText);
};
