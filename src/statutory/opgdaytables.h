#pragma once
// The daily data of the cash registers as the posting wizard prepares them: one row per
// tax day (the day table) and one row per posting record of a day (the record table:
// the day's receipt total, its deposit-ticket total and, when asked, each simplified
// invoice, return and storno receipt). The editor shows and changes both tables, the
// posting reads the selected records and the spreadsheet export writes them.
//
// The pre-processing that fills them: for one register from journal files already
// downloaded, or for every listed register from its last recorded closing on. Errors of
// single registers are collected, never thrown out of the run.
#include "dm_penztargep.h"
#include "ptgdata.h"

#include "zef/database/zefmemtable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The record kinds ("BIZTIPUS", the order of TInvoiceType) and their texts.
QString OPGRecordKindText(int AKind); // "Nyugta", "Göngyöleg", "Számla", "Visszáru", "Szornó", else "Unknow"
// The kinds asked for by the two check boxes of the wizard.
TTaxDayReceipts OPGRequestedKinds(bool AEsn, bool ASznVbn);
// "0007"
QString OPGClosingText(int ANum);

class TOPGDayTables
{
public:
  TOPGDayTables();
  TOPGDayTables(const TOPGDayTables &) = delete;
  TOPGDayTables &operator=(const TOPGDayTables &) = delete;

  zef::TzefMemTable TaxDay;     // uds_TaxDay
  zef::TzefMemTable DayInvoice; // uds_DayInvoice, in the order DAY_ID;BIZTIPUS;BIZSZAM

  // The amount fields of both tables, in order (SUM, RND, the six collectors, the payments).
  static const QStringList &AmountFields();
  // The six collectors' fields and their VAT texts ("5%" ... "0%").
  static const QStringList &CollectorFields();
  static const QStringList &CollectorTexts();

  struct TSource
  {
    const TPenztargep *Penztargep = nullptr;
    const TPtgData *Data = nullptr;
  };
  // Empties both tables and fills them from the tax days of the sources, in order; the
  // day and record counters run over all sources from 1.
  void Build(const std::vector<TSource> &ASources);

  // The register and the tax day of the day table's current row (the handles of the row).
  const TPenztargep *CurrentPenztargep() const;
  const TTaxDay *CurrentTaxDay() const;
  // Moves the day table to the day of that ID; false when there is none.
  bool LocateDay(int ADayID);

private:
  void DefineFields();
};

// The pre-processing of the wizard, apart from any window. The downloads go through the
// functions given; the tests give their own.
class TOPGPreProcessor
{
public:
  struct TRegister
  {
    TPenztargep Penztargep;
    int MinAvailableFileNumber = 0;
    int MaxAvailableFileNumber = 0;
  };
  // Downloads and reads a register's files into its data (Tdm_Penztargep::ReadNavOPGFiles).
  std::function<bool(TPtgData &AData, QString &AMessage)> Download;
  // Progress texts ("Végrehajtás alatt: <APN>").
  std::function<void(const QString &AText)> ShowInfo;
  // Called between two registers of the all-registers mode.
  std::function<void()> Pause;

  TTaxDayReceipts Kinds = 0x1f;
  // Single mode: the register's files are in Single already; the file and closing ranges.
  // The error text of the run (CR LF CR LF before each register's part); empty when clean.
  QString Error;

  // Sets the data's register fields and normalises the zero-rate collector list
  // ("... nem értelmezhető az „E” jelű áfagyűjtő 0% áfás forgalmi gyűjtő adat!").
  static void PrepareData(const TPenztargep &APenztargep, TPtgData &AData);

  // One register whose files are already downloaded into AData.
  void RunSingle(const TPenztargep &APenztargep, TPtgData &AData, int AFileFrom, int AFileTo, int ACloseFrom,
                 int ACloseTo);
  // Every register: files from the greater of its last journal file number and the first
  // available, closings from its last recorded closing + 1. AList gets one data per register.
  void RunAll(const QList<TRegister> &ARegisters, std::vector<std::unique_ptr<TPtgData>> &AList);

private:
  void Read(TPtgData &AData);
};
