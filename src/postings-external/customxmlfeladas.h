#pragma once
// The XML postings: an XML file's documents become pre-recorded entries. Which elements
// hold the file header and the partner is a table of paths per format: the program's
// document-import XML (ffXML, root "import_bizonylatok") and the tax authority's invoice
// XML (ffNAVXML, root "szamlak"). The base carries the walk of the invoice XML: one entry
// per "szamla", one economic-event group per "termek_szolgaltatas_tetelek" item with its
// gross, net and VAT lines. The document-import posting replaces the walk with its own.
#include "feladasxmldoc.h"

#include "posting/customdateintervalfeladas.h"
#include "posting/feladasparams.h"
#include "posting/memdatapartner.h"
#include "posting/partnerdata.h"

#include <QDate>
#include <QStringList>
#include <memory>

// What the header of a file says, as the wizard shows it.
struct TXMLFejlecInfo
{
  QString ExportDatum, Darab, Idoszak, KezdoSzam, ZaroSzam;
  QDate ExportDatuma, TeljesitesDatum, DatumTol, DatumIg;
};

class TCustomXMLFeladas : public TCustomDateIntervalFeladas
{
public:
  explicit TCustomXMLFeladas(zef::TzefDatabaseController *AController);
  ~TCustomXMLFeladas() override;

  struct TActualSzlaData
  {
    bool IsForditottAFA = false;
    bool IsHUF = false;
    QString PartnerFkvsz;
    int8_t KerekitesTizedes = 0;
    void Clear() { *this = TActualSzlaData(); }
  };

  QString XMLFile;
  QDate ExportDatuma, TeljesitesDatum;
  bool AfaSzerintOsszesent = false;
  const QString &AfaOsszesentTetelNeve() const { return FAfaOsszesentTetelNeve; }
  void SetAfaOsszesentTetelNeve(const QString &AValue) { FAfaOsszesentTetelNeve = AValue.trimmed(); }

  static const QStringList &XMLPathsXML();    // the document-import table, 18 paths
  static const QStringList &XMLPathsNAVXML(); // the invoice table
  static const QStringList &CashAccountPrefixes();

  // ---- the operations of the format ------------------------------------------------------
  virtual QString GetXMLPath(int AIndex) const;
  virtual int GetAFATipus(const TFeladasXMLNode &ASzamla);
  virtual int GetFSZJelleg(const TFeladasXMLNode &ASzamla);
  virtual zef::Variant GetAFABontasID(const QString &AText, const QDate &ADatum);
  virtual bool CheckRequiredDataInXML(const TFeladasXMLNode &ANode, QString &ANumber, QString &ADate,
                                      QString &AMissing);
  virtual TFokonyviszamDATA FokonyviszamCsere(const TFokonyviszamDATA &AFkvsz);
  virtual TKonyvelesItem &ProcessKonyvelesItem(const QString &AMegnevezes, const QString &ABizonylatszam,
                                               bool AIsKeszpenzes, const QString &ADatum);
  virtual TKonyvelesTetelCsoportItem &ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AItem,
                                                                       const TFeladasXMLNode &ANode, int AFszJelleg,
                                                                       int AAfaTipus, const zef::Variant &AFizmodID);
  virtual TKTetelGazdesemCsoportItem &ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem,
                                                                       const TFeladasXMLNode &ATetel,
                                                                       const TOsszegDATA &AOsszeg);
  virtual TKonyvelestetelItem &ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem,
                                                         const TFeladasXMLNode &ATetel, bool AIsForditott,
                                                         const TFokonyviszamDATA &AFkvsz, const TOsszegDATA &AOsszeg,
                                                         int AKind);

  void ExecuteInnerProcedure(const TShowInfoEvent &AShowInfo) override;
  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;

  // The header by the format's paths; also sets ExportDatuma, TeljesitesDatum and the
  // interval.
  TXMLFejlecInfo LoadXMLdetailsInfo(const TFeladasXMLDocument &ADoc);
  void InitializationPartnerAdatok(const TFeladasXMLNode &ANode, bool AWithBank, TPartnerDATA &APartner);
  TOsszegDATA GetOsszegek(const TFeladasXMLNode &ATetel);
  void ProcessGrouppedTetelek(TKonyvelesItem &AKonyveles, TKonyvelesTetelCsoportItem &ACsoport,
                              const TFeladasXMLNode &ASzamla, const TFeladasXMLNode &ATetel);

  TMemData_Partner &MemData_Partner();
  // The cash payment texts of the register were added (once per object).
  void LoadCashPaymentTexts();
  // The VAT rate of a key (0 when none).
  zef::Currency AfaKulcsMertek(const zef::Variant &AAfakulcsID);
  // The journal's type (6: cash) of the chosen journal, read once per run.
  int NaploTipus(int ANaploID);
  // Fails the load with "XML állomány betöltési hiba!" when the file does not parse.
  void LoadDocument(TFeladasXMLDocument &ADoc);
  // The digest of XMLFile when the run began.
  QString FileHash;

protected:
  TActualSzlaData FActualSzlaData;
  bool FIsKAfa = false;
  int FKAfaCount = 0;
  // The item's VAT key text (the line of kind 1 and 2 look it up).
  zef::Variant AfaKulcsOfTetel(const TFeladasXMLNode &ATetel, const TKonyvelesTetelCsoportItem &ACsoport,
                               bool AIsForditott);
  QString PenztarFkvsz();
  static QDate XMLDate(const QString &AText);
  // The trimmed texts that must not be empty, each path with its name in the missing list
  // (joined by "; "); the first two are the document's number and date.
  static bool CheckRequiredTexts(const TFeladasXMLNode &ANode, const std::vector<std::pair<const char *, const char *>> &APaths,
                                 QString &ANumber, QString &ADate, QString &AMissing);

private:
  QString FAfaOsszesentTetelNeve;
  std::unique_ptr<TMemData_Partner> FMemData_Partner;
  bool FCashTextsLoaded = false;
  std::map<int, int> FNaploTipus;
  std::map<int, zef::Currency> FAfaKulcsok;
  QString FPenztarFkvsz;
  bool FPenztarFkvszRead = false;
};

// The tax authority's invoice XML: the ffNAVXML paths, the issuer must be the firm, and
// each VAT line takes its VAT breakdown from its accounts.
class TNAVXMLFeladas : public TCustomXMLFeladas
{
public:
  explicit TNAVXMLFeladas(zef::TzefDatabaseController *AController);
  QString GetXMLPath(int AIndex) const override;
  bool CheckRequiredDataInXML(const TFeladasXMLNode &ANode, QString &ANumber, QString &ADate,
                              QString &AMissing) override;
  TKonyvelestetelItem &ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, const TFeladasXMLNode &ATetel,
                                                 bool AIsForditott, const TFokonyviszamDATA &AFkvsz,
                                                 const TOsszegDATA &AOsszeg, int AKind) override;
  // The firm's tax number (the current firm's by default).
  QString CegAdoszam;
  // The breakdown of a line's accounts (the common data module by default).
  std::function<zef::Variant(int AUzletievID, int AAfakulcsID, int AFszJelleg, int AAfatipus, const QString &AT,
                             const QString &AK)>
      AfaBontasLookup;
  // The first 8 digits of a tax number, dashes removed.
  static QString Adoszam8(const QString &AText);
};
