#pragma once
// The reader of invoice data schema 3.

#include "custominvoicereader.h"

class TInvoiceReaderV3 : public TCustomInvoiceReader
{
protected:
  void DoRead() override;

private:
  void ReadLine(xmlNode *ALineNode, TImportInvoiceLine &ALine);
  void ReadSummary(xmlNode *ASummary);
};
