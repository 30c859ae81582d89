#pragma once

// The register lists the option pages offer (payment methods, languages, document
// formats). By default each is read on the main connection when one is open (empty
// otherwise); tests replace them.

#include <QComboBox>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

struct TOptionsLookups
{
  using TPaymentMethods = std::vector<std::pair<int, QString>>;
  // (key, name) by name.
  static std::function<TPaymentMethods()> &PaymentMethods();
  // The language names after "Magyar", in the language register's order.
  static std::function<QStringList()> &LanguageNames();
  // The document formats' names by name; the position is the format value.
  static std::function<QStringList()> &FormatNames();

  // Fills a payment-method box and selects the key (none for a key not listed).
  static void FillPaymentMethods(QComboBox *ABox, int AKey);
  // The selected key, -1 when nothing is selected.
  static int SelectedPaymentMethod(const QComboBox *ABox);
  // "Magyar" and the language names.
  static QStringList Languages();
};
