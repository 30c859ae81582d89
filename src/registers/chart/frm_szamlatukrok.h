#pragma once
// "Számlatükrök": the chart-of-accounts list of one business year over Tdm_SZAMLATUKOR;
// also the account picker.
#include "common/frm_basedbclientsimple.h"

class QAction;
class QComboBox;
class QLabel;
class Tdm_SZAMLATUKOR;

class Tfrm_SZAMLATUKROK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_SZAMLATUKROK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_UJALABONTAS, *a_DELETE_GROUP, *a_CHANGEBALLANCE, *a_IMPORT, *a_PRINT, *a_SHOWBALLANCE;
  QComboBox *cb_DEVIZA = nullptr;
  QLabel *lbl_DEVIZA = nullptr;
  void Loaded() override;

  Tdm_SZAMLATUKOR *DataModule() const;
  // The balance columns shown as the module's state asks.
  void UpdateBallanceColumns();

private:
  void NewAlabontas();
  void DeleteGroup();
  void ChangeBallance();
  void Print();
  void ToggleBallance();
  void DevizaChanged();
  void ValidateOwnActions(QAction *AAction, bool &AEnabled);
};
