#pragma once
// Statement files read as XML (libxml2, no network, no entity expansion): the ISO 20022
// bank-to-customer statement camt.053 of every version from .001.02 on (parties with or
// without Pty, batch entries, pending entries, reversals, the booked balances), which the
// Gránit bank export follows too.
#include "custombankreader.h"

#include <libxml/tree.h>

class TXMLBankReader : public TCustomBankReader
{
public:
  // Walks the "/"-separated path of element names (local names) from the node: at a node
  // with children it moves to the child of the next name (none when missing); a name met
  // at a node without children is skipped.
  static xmlNode *FindNode(xmlNode *ANode, const QString &APath);
  // The text of the node the path reaches; empty at a missing child or at a node without
  // children on the way.
  static QString GetNodeText(xmlNode *ANode, const QString &APath);
  static QString LocalName(const xmlNode *ANode);

protected:
  bool DoRead(const QString &AFileName, TBankItemList &AList) override;
  virtual void PrepareXML() {}
  virtual bool ReadXML(xmlNode *ARoot, TBankItemList &AList) = 0;
};

class TCamt053BankReader : public TXMLBankReader
{
protected:
  // Every statement of the document is read, each entry with its own statement's owner.
  bool ReadXML(xmlNode *ARoot, TBankItemList &AList) override;

private:
  // The booked opening (OPBD, else PRCD) and closing (CLBD) balances; others are ignored.
  static void ReadBalance(xmlNode *ABal, TBankStatementInfo &AStatement);
};
