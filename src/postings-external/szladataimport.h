#pragma once
// The parameters of the invoice-data import and their rules without a window: what a
// received file says and whether it belongs to the current firm, the directions and
// types it allows, the journals offered, the checks before the run, and the names kept
// for merged items.
#include "szladata.h"

#include <QDate>
#include <QString>
#include <QStringList>

// One check box of the wizard: what the file allows and what is chosen.
struct TSzlaDataImportChoice
{
  bool Enabled = false;
  bool Checked = false;
  bool ReadOnly = false;
};

struct TSzlaDataImportParams
{
  TSzlaDataImportChoice Bejovo, Kimeno;
  TSzlaDataImportChoice Tipus[4]; // Normál 1, EU mentes 2, Export 4, Távolról nyújtható szolg. 8
  bool TipusReadOnly = false;
  bool Enabled = false;  // a file of the current firm was read
  int DatumJelleg = -1;  // 0 issue date, 1 delivery date, -1 none chosen
  int OrderIndex = 0;    // 0 invoice number, 1 delivery date, 2 issue date
  QDate DatumTol, DatumIg;
  bool KpSzamlakKulon = false;
  int KpNaploID = -1;
  bool TetelAllInOne = false;
  QString OsszesitesNeve;
  bool Gyujtokodok = false;
  bool TetelKulsoFKSZ = true;
  int UzletievID = 0, NaploID = 0;

  static int TipusTag(int AIndex) { return 1 << AIndex; }

  // Every parameter cleared and disabled (the state without a file, and after a file of
  // another firm).
  void Clear();
  // The file's values when its firm's name and tax number both equal the current firm's
  // (case ignored); else cleared, and false.
  bool ApplyInfo(const TSzlaDataInfo &AInfo, const QString &AFirmName, const QString &AFirmVATNumber);
  static bool SameFirm(const TSzlaDataInfo &AInfo, const QString &AFirmName, const QString &AFirmVATNumber);
  static QString WrongFirmText(const TSzlaDataInfo &AInfo, const QString &AFirmName, const QString &AFirmVATNumber);
  // The information button's text.
  static QString InfoText(const QString &AFileName, const TSzlaDataInfo &AInfo);

  // The user cleared a direction: the other one is checked.
  void DirectionCleared(bool AIncoming);
  // The user cleared type AIndex: when none is left, the first other enabled type that
  // was unchecked before is checked.
  void TipusCleared(int AIndex);
  // The first day after the last: the two change places.
  void OrderDates();

  int Irany() const; // 0 both, 1 incoming only, -1 outgoing only
  int SzamlaTipus() const;
  bool NextEnabled() const;
  // The failures of the check before the run, each " - " and its message.
  QStringList CheckRequired() const;

  // Where a journal of the type is offered: the main list, the cash-journal list, or not.
  enum class TNaploList { nlNone, nlMain, nlCash };
  TNaploList NaploList(int ANaploTipus) const;

  // The names used for merged items, kept until the program ends.
  static QStringList &RememberedNames();
  static void RememberName(const QString &AName);
};
