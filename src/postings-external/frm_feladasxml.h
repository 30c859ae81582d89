#pragma once
// "XML fájl feladás a főkönyv modulba": the common wizard of the XML postings. It takes
// the file, shows its header, and sets the cash-journal and VAT-sum options. The invoice
// XML wizard shows the VAT-sum option; the document-import wizard adds the version and
// the receiving firm.
#include "customxmlfeladas.h"
#include "xmlfeladas.h"
#include "frm_feladaskulso.h"

#include "posting/frm_feladas.h"

class QGroupBox;
class QLineEdit;

class Tfrm_FeladasXML : public Tfrm_Feladas
{
  Q_OBJECT
public:
  // AController: the connection to work on (the main one when none).
  explicit Tfrm_FeladasXML(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);

  TFeladasFajlSor be_XMLPATH;
  QLabel *lb_XMLSECTION;
  QGroupBox *gb_XMLINFO;
  QLineEdit *te_EXPDATUM, *te_EXPDARAB, *te_EXPIDOSZAK, *te_EXPSZLA_KEZDO, *te_EXPSZLA_ZARO;
  QCheckBox *cb_KPSZAMLAK_KULON;
  QLabel *lb_NAPLOK_KP;
  QComboBox *cb_NAPLOK_KP;
  QCheckBox *cb_VATONLYSUM;
  QLabel *lb_VATDATAITEMNAME;
  QLineEdit *te_VATDATAITEMNAME;
  QLabel *lb_INFO;

  TCustomXMLFeladas *XMLFeladas() const { return static_cast<TCustomXMLFeladas *>(FokonyviFeladas()); }

  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void ValidateFeladasParams() override;
  void SetFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void AddNaploItem(zef::TzefDataSet &ADataSet) override;
  void ReloadNaplok() override;
  void LoadNaplok() override;
  // The file's header into the window and the posting object; raises EFeladasException
  // with the parser's reason when the file does not parse.
  void LoadXMLdetailsInfo(const QString &AFileName);
  virtual void LoadXMLdetailsInfo(const TFeladasXMLDocument &ADoc);

  // The VAT-sum item name, kept until the program ends.
  static QString &RememberedItemName();
  TFeladasFajlKerdes FajlKerdes;

protected:
  // ABuild: the constructor ends by making the posting object (a subclass that posts
  // another kind passes false and does it itself).
  Tfrm_FeladasXML(QWidget *AOwner, zef::TzefDatabaseController *AController, bool ABuild);
  void KpChanged();
  void VatOnlySumChanged();
  void ChooseFile();
  QVBoxLayout *PageLayout() const;
};

// "NAVXML fájl feladás a főkönyv modulba": the invoice XML of the tax authority.
class Tfrm_FeladasXMLNAV : public Tfrm_FeladasXML
{
  Q_OBJECT
public:
  explicit Tfrm_FeladasXMLNAV(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
};

// "Külső adat XML import": the document-import XML of outside programs; the file's
// version and receiving firm are shown and checked.
class Tfrm_FeladasXMLEgyedi : public Tfrm_FeladasXML
{
  Q_OBJECT
public:
  explicit Tfrm_FeladasXMLEgyedi(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);
  QLineEdit *te_VERSION, *te_MEGNEVEZES, *te_ADOSZAM, *te_EUADOSZAM, *te_CIM;
  // The firm the file must belong to (the current firm by default).
  QString CegAdoszam, CegNev;

  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void AddNaploItem(zef::TzefDataSet &ADataSet) override;
  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  using Tfrm_FeladasXML::LoadXMLdetailsInfo;
  void LoadXMLdetailsInfo(const TFeladasXMLDocument &ADoc) override;
  TXMLFeladas *Egyedi() const { return static_cast<TXMLFeladas *>(FokonyviFeladas()); }
};
