#pragma once
// The invoice windows reach each other through these hooks: the lists open the invoice
// dialog and the settlement windows on their own invoice data module, the dialog opens the
// settlement windows. The windows that provide an entry fill it when the invoicing windows
// are installed; an empty entry means that window is not part of this program.

#include <QList>
#include <functional>

class QWidget;
class Tdm_SZAMLA;

enum class TSzamlaEditMode { Insert, Edit, View };

struct TSzamlaEditors
{
  // The invoice dialog on the data module's current invoice (Insert: the dialog appends a new
  // invoice first). True when the user left it with a save or a close.
  std::function<bool(QWidget *AParent, Tdm_SZAMLA &ADm, TSzamlaEditMode AMode)> Edit;
  // A closed invoice opened for a limited update; the dialog checks the user's right itself
  // and writes the use into the login log.
  std::function<bool(QWidget *AParent, Tdm_SZAMLA &ADm)> EditClosed;
  // A fresh original printed of the current closed invoice; right-checked and logged likewise.
  std::function<void(QWidget *AParent, Tdm_SZAMLA &ADm)> PrintOriginal;
  // The settlements of the current invoice (outgoing or incoming as the module's kind says).
  std::function<void(QWidget *AParent, Tdm_SZAMLA &ADm)> Settlements;
  // The invoice e-mail: the e-mail window over a batch of invoices (their keys), filled by
  // the e-mail module; the lists' single and group e-mail commands call it.
  std::function<void(QWidget *AParent, const QList<int> &ASzamlaIDs)> SendSzamlakEmail;

  // The pending filters of the next stock-document picker (closed documents only, those
  // with something left to invoice only, accepted quotes only), set by the stock module;
  // called again with all false once the picker is closed.
  std::function<void(bool ALezart, bool AFelhasznalhato, bool AElfogadott)> KeszletValasztoSzuro;

  static TSzamlaEditors &Instance();
};
