#pragma once
// "Elszámolási bizonylatszámok": the advance-settlement numbers with their linked vouchers,
// the written-off mark toggled on the row (double click on "K"), the deadline edited in its
// cell (double click or F2 on "Határidő"), and the two prints.
#include "common/frm_basedbclientsimple.h"

class QDateEdit;
class Tdm_HPELSZAMBIZSZAMOK;

class Tfrm_HPELSZAMBIZSZAMOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_HPELSZAMBIZSZAMOK(QWidget *AOwner = nullptr);
  void Loaded() override;
  Tdm_HPELSZAMBIZSZAMOK *DataModule() const;

  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  zef::TzefGrid *tv_HPBIZ = nullptr;
  QAction *a_PRINT_NYILVANTARTO = nullptr;
  QAction *a_PRINT_ELSZAMOLTATO = nullptr;
  QDateEdit *de_HATARIDO = nullptr; // the deadline's in-place editor
  void UpdateActions();
  // Opens the deadline's editor over the current row's cell; false without a row.
  bool EditHatarido();
  // The edited deadline onto the number (posted and committed when it changed); the
  // editor closes.
  void CommitHatarido();
  void CancelHatarido();
  // The vouchers' grid takes the numbers' grid's view and selection options (and, with
  // ABestFit, fits its columns too).
  void SyncHPBiz(bool ABestFit);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
};
