#pragma once
// The document-import XML ("import_bizonylatok"): outside programs hand over ready-made
// ledger entries, each document with its header, its partner and its economic-event
// groups of debit/credit lines, so the posting copies the entries as they are. The file
// must be of version "1.0.0" and of the firm that receives it.
#include "customxmlfeladas.h"

class TXMLFeladas : public TCustomXMLFeladas
{
public:
  explicit TXMLFeladas(zef::TzefDatabaseController *AController);

  QString XMLVersion, XMLAdoszam, XMLCegnev;
  static QString SupportedVersion() { return QStringLiteral("1.0.0"); }

  // The checks of the wizard (empty when passed): the version, and that the file's tax
  // number and name are the firm's (letter case ignored).
  QString VersionError() const;
  QString CegError(const QString &ACegAdoszam, const QString &ACegNev) const;
  // The receiving firm of the header as the wizard shows it: name, tax numbers, address.
  struct TCegInfo
  {
    QString Megnevezes, Adoszam, EUAdoszam, Cim;
  };
  TCegInfo LoadCegInfo(const TFeladasXMLDocument &ADoc);

  bool CheckRequiredDataInXML(const TFeladasXMLNode &ANode, QString &ANumber, QString &ADate,
                              QString &AMissing) override;
  int GetAFATipus(const TFeladasXMLNode &ANode) override;
  int GetFSZJelleg(const TFeladasXMLNode &ANode) override;
  zef::Variant GetAFABontasID(const QString &AText, const QDate &ADatum) override;
  TKonyvelesTetelCsoportItem &ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AItem, const TFeladasXMLNode &ANode,
                                                               int AFszJelleg, int AAfaTipus,
                                                               const zef::Variant &AFizmodID) override;
  virtual TKTetelGazdesemCsoportItem &ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem,
                                                                       const TFeladasXMLNode &ANode);
  virtual TKonyvelestetelItem &ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, const TFeladasXMLNode &ANode);
  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  using TCustomXMLFeladas::ProcessKonyvelestetelItem;
  using TCustomXMLFeladas::ProcessKTetelGazdesemCsoportItem;
};
