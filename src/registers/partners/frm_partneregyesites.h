#pragma once
// "Partnerek egyesítése": chooses the partner that ceases and the one that remains, shows
// what refers to the ceasing one and runs the merge (TPartnerEgyesites).
#include "common/frm_ebasedialog.h"
#include "partneregyesites.h"

#include <memory>
#include <vector>

class QComboBox;
class QTableWidget;
class Tdm_PARTNER;

class Tfrm_PartnerEgyesites : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  Tfrm_PartnerEgyesites(Tdm_PARTNER *ADataModule, int APartnerID, QWidget *AOwner = nullptr);
  // Shows the dialog modally with APartnerID as the ceasing partner; true when the merge ran.
  static bool Execute(Tdm_PARTNER *ADataModule, int APartnerID);

  QComboBox *lcb_REGI = nullptr, *lcb_UJ = nullptr;
  QTableWidget *gr_HIVATKOZASOK = nullptr;
  const std::vector<TPartnerHivatkozas> &Rows() const { return FRows; }
  // "Rögzít": the checks, the question, the merge; true when it ran (the dialog closes).
  bool Save();

private:
  void ReadReferences();
  int Key(QComboBox *ABox) const;
  Tdm_PARTNER *FDM;
  std::unique_ptr<TPartnerEgyesites> FMerge;
  std::vector<TPartnerHivatkozas> FRows;
  bool FFilling = false;
};
