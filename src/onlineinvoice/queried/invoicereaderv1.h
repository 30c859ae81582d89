#pragma once
// The reader of invoice data schema 1.x.

#include "custominvoicereader.h"

class TInvoiceReaderV1 : public TCustomInvoiceReader
{
protected:
  void DoRead() override;

private:
  void ReadLine(xmlNode *ALineNode, TImportInvoiceLine &ALine);
  void ReadSummary(xmlNode *ASummary);
};
