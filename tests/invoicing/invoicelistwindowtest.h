#pragma once
// The invoice list windows in tests: a window of the test database whose messages and
// questions are recorded (and answered from Answers), positioned on an invoice by its key;
// the editor hooks and the one-shot creation record are given back after each test.
#include "invoicelisttestdb.h"

#include "common/commonwindowtest.h"
#include "invoicing/invoices/frm_szamlak.h"
#include "invoicing/invoices/szamlaeditors.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <memory>

namespace invoicingtest {

class InvoiceListWindowTest : public InvoiceListDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  void SetUp() override
  {
    InvoiceListDbTest::SetUp();
    FEditors = TSzamlaEditors::Instance();
  }
  void TearDown() override
  {
    TSzamlaEditors::Instance() = FEditors;
    SzamlaCreateParams = TSzamlaCreateParams();
    InvoiceListDbTest::TearDown();
  }
  template <class W>
  std::unique_ptr<W> Window()
  {
    std::unique_ptr<W> w = zef::ZefuiCreateForm<W>();
    w->Message = [this](const QString &AText) { Messages << AText; };
    w->Confirm = [this](const QString &AText) {
      Questions << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    return w;
  }
  static bool Goto(Tfrm_SZAMLAK &AW, int AId)
  {
    const bool ok = AW.DataModule()->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), zef::Variant(AId));
    AW.UpdateActions();
    return ok;
  }

private:
  TSzamlaEditors FEditors;
};

} // namespace invoicingtest
