// The historic tab: eleven lists opened on the date range of maskDa and
// maskA, historic rows included, with HistoricView set while the list is
// open. Each button swaps its shared query's SQL for the range's and puts the
// SQL it held before back once the list is closed (or its opening failed).
// The due-date tab: the payment schedule in its four views.
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompts.h"
#include "shell/HistoricRange.h"
#include "shell/MainWindow.h"
#include "masterdata/Launcher.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

void clearFilter(archive::Query* query) {
  if (query != nullptr) query->setFilter(QString());
}

// The query of a historic list and the SQL it holds while the list is open.
struct HistoricQuery {
  archive::Query* query = nullptr;
  QString sql;
};

// What differs between the historic buttons.
struct HistoricCourse {
  WindowName form;
  HistoricQuery query;
  std::function<void()> prepare = [] {};
  std::function<void()> cleanUp = [] {};
};

// HistoricView, HistoricWhere, the range texts and the swapped SQL back as
// they were before the button ran.
class HistoricSession {
 public:
  HistoricSession(const HistoricQuery& q, const QString& where, const QString& from, const QString& to) : query_(q.query) {
    core::HistoricWhere = where;
    core::HistoricFromText = from;
    core::HistoricToText = to;
    core::HistoricView = true;
    if (query_ == nullptr || !form_DB->Connessione->connected()) {
      query_ = nullptr;
      return;
    }
    kept_ = query_->sql();
    swapped_ = true;
    try {
      query_->close();
      query_->setSql(q.sql);
      query_->open();
    } catch (...) {
      // The state is put back before the error is reported.
      putBack();
      throw;
    }
  }
  ~HistoricSession() { putBack(); }
  HistoricSession(const HistoricSession&) = delete;
  HistoricSession& operator=(const HistoricSession&) = delete;

 private:
  // Also reached when the list failed to open.
  void putBack() {
    core::HistoricView = false;
    core::HistoricWhere.clear();
    core::HistoricFromText.clear();
    core::HistoricToText.clear();
    if (!swapped_) return;
    swapped_ = false;
    query_->close();
    query_->setSql(kept_);
    try {
      query_->open();
    } catch (const std::exception&) {
      // The SQL it held is back; it opens again with its next reader.
    }
  }

  archive::Query* query_;
  QStringList kept_;
  bool swapped_ = false;
};

}  // namespace

QString HistoricCashBookSql(const QString& fromText, const QString& toText) {
  // The end day is inside the range with its times, as for the other lists.
  return u"SELECT finanzia.Data, finanzia.Operazione, Fornitor.Fornitore, Clienti.NominativoVisualizzato as Cliente, "
         u"finanzia.Entrata, finanzia.Uscita, finanzia.Note, finanzia.ID, ModPagamento.Descrizione AS ModPagamento, "
         u"finanzia.Tipologia_ID, finanzia.Tipo, Bank.Id AS IdeBanca, Bank.Banca, Bank.Iban, "
         u"TipologiaPrimaNota.Descrizione as Tipologia, finanzia.Fattura_ID"
         u" FROM ((((finanzia LEFT JOIN Clienti ON finanzia.Cliente_id = Clienti.Id) LEFT JOIN Fornitor ON "
         u"finanzia.Fornitore_id = Fornitor.Id) LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = ModPagamento.id) "
         u"LEFT JOIN Bank ON finanzia.Banca_ID = Bank.Id) LEFT JOIN TipologiaPrimaNota ON finanzia.Tipologia_ID = "
         u"TipologiaPrimaNota.Id"_s +
         u" Where finanzia.Data >= #"_s + core::DateToSqlText(fromText) + u"# AND "_s +
         core::UpToDayCondition(u"finanzia.Data"_s, toText) + u" order by finanzia.Data desc, finanzia.Operazione"_s;
}

namespace {

struct HistoricRule {
  bool byRegistration = false;
  bool sameYear = true;
};

// The common course of a historic button: the range checked, the list
// opened on it and everything it changed put back after it closes.
void RunHistoric(forms::MaskEdit* maskDa, forms::MaskEdit* maskA, HistoricRule rule,
                 const std::function<HistoricCourse(const QString& where)>& course) {
  const QString caption = u"Messaggio di avviso!!"_s;
  if (maskDa->isEmpty()) {
    forms::showMessage(u"Attenzione E' necessario definire la data di inizio..."_s, caption);
    return;
  }
  if (maskA->isEmpty()) {
    forms::showMessage(u"Attenzione E' necessario definire la data di fine..."_s, caption);
    return;
  }
  const auto range = BuildHistoricWhere(maskDa->text(), maskA->text(),
                                        rule.byRegistration ? u"DataRegistrazione"_s : u"Data"_s);
  if (!range) {
    // A box typed only in part, or an impossible date: the box named with
    // the conversion error, nothing changes.
    forms::showMessage(HistoricRangeProblem(maskDa->text(), maskA->text()), caption);
    return;
  }
  core::HistoricWhere = range->where;
  if (rule.sameYear && range->yearsDiffer) {
    forms::showMessage(
        u"Attenzione E' necessario che la data di inizio e la data di fine abbiano lo stesso anno..."_s, caption);
    return;
  }
  const HistoricCourse c = course(range->where);
  const HistoricSession session(c.query, range->where, maskDa->text(), maskA->text());
  c.prepare();
  OpenWindow(c.form, ShowMode::Modal);
  c.cleanUp();
}

}  // namespace

void TForm1::btnStoricoClientiClick() {
  RunHistoric(maskDa, maskA, {}, [](const QString&) {
    const auto clear = [] { clearFilter(form_DB->Table7); };
    return HistoricCourse{window::frmClienti, {}, clear, clear};
  });
}

void TForm1::btnStoricoPreventiviClientiClick() {
  RunHistoric(maskDa, maskA, {}, [](const QString& w) {
    const auto clear = [] { clearFilter(form_DB->Table7); };
    return HistoricCourse{window::frmGrigliaPreventivi,
                          {form_DB->Table16, u"select * from PreventiTestata "_s + w + u"  Order By Numero"_s},
                          clear, clear};
  });
}

void TForm1::btnStoricoFattureClientiClick() {
  RunHistoric(maskDa, maskA, {}, [](const QString& w) {
    return HistoricCourse{
        window::frmGrigliaFatture,
        {form_DB->Table3, u"select * from fattura "_s + w + u" and FattNota = false and carico = false order by num"_s},
        [] {}, [] { clearFilter(form_DB->Table3); }};
  });
}

void TForm1::btnStoricoNoteCreditoClientiClick() {
  RunHistoric(maskDa, maskA, {}, [](const QString& w) {
    return HistoricCourse{
        window::frmGrigliaNoteCredito,
        {form_DB->TableNotaCredito, u"select * from Fattura "_s + w + u"and FattNota = true and Carico=false order by num"_s},
        [] { clearFilter(form_DB->TableNotaCredito); }};
  });
}

void TForm1::btnStoricoBuoniClick() {
  RunHistoric(maskDa, maskA, {}, [](const QString& w) {
    const auto clear = [] { clearFilter(form_DB->Table7); };
    return HistoricCourse{window::frmGrigliaBuoni,
                          {form_DB->TableBuoni, u"select * from Buoni "_s + w + u"  Order By Data,Numero"_s}, clear,
                          clear};
  });
}

void TForm1::btnStoricoFattureFornitoriClick() {
  RunHistoric(maskDa, maskA, {.byRegistration = true, .sameYear = false},
      [](const QString& w) {
        return HistoricCourse{window::frmGrigliaCarico,
                              {form_DB->TableMovimentiCaricoTestata,
                               u"SELECT * FROM Fattura "_s + w +
                                   u" and Carico = true and FattNota = false Order by ProgressivoCarico, DataRegistrazione"_s}};
      });
}

void TForm1::btnStoricoNoteCreditoFornitoriClick() {
  RunHistoric(maskDa, maskA, {.byRegistration = true},
      [](const QString& w) {
        const auto clear = [] { clearFilter(form_DB->TableNotaCreditoFornitore); };
        return HistoricCourse{window::frmGrigliaNoteCreditoFornitori,
                              {form_DB->TableNotaCreditoFornitore,
                               u"select * from Fattura "_s + w +
                                   u"and FattNota = true and Carico = true order by ProgressivoCarico, data"_s},
                              clear, clear};
      });
}

void TForm1::btnStoricoPrimaNotaClick() {
  RunHistoric(maskDa, maskA, {}, [this](const QString&) {
    return HistoricCourse{window::Form5,
                          {form_DB->TableCercaPrimaNota, HistoricCashBookSql(maskDa->text(), maskA->text())},
                          [] { clearFilter(form_DB->TableCercaPrimaNota); }};
  });
}

void TForm1::btnStoricoDistinteUscitaClick() {
  RunHistoric(maskDa, maskA, {.sameYear = false},
      [](const QString& w) {
        return HistoricCourse{
            window::frmGrigliaDistinteUscita,
            {form_DB->TableDistinteUscita, u"select * from DistinteUscita "_s + w + u" order by Data desc, codice asc "_s}};
      });
}

void TForm1::btnStoricoRicercheVelociClick() {
  // The quick search resets its own filters when it opens and closes.
  RunHistoric(maskDa, maskA, {}, [](const QString&) { return HistoricCourse{window::frmGrigliaRicercheVeloci}; });
}

void TForm1::btnStoricoCalendarioClick() {
  RunHistoric(maskDa, maskA, {}, [](const QString& w) {
    const auto clear = [] { clearFilter(form_DB->TableCalendario); };
    return HistoricCourse{window::frmGrigliaCalendario,
                          {form_DB->TableCalendario, u"select * from Calendario "_s + w + u" order by Data desc"_s},
                          clear, clear};
  });
}

void TForm1::maskDaExit() {
  if (maskDa->unmaskedText().size() < 8) return;
  if (!maskA->isEmpty()) return;
  maskA->setText(u"31/12/"_s + maskDa->text().mid(6, 4));
}

// The four views of the payment schedule are opened by the accounting
// library, which sets the list's selection, caption, counterpart column and
// the instalment record's side, and empties the filter once it closes.
void TForm1::btnScadenziarioScadenzeClientiClick() { OpenWindow(window::frmScadenziario_ScadenzeClienti, ShowMode::Modal); }

void TForm1::btnScadenziarioScadenzeFornitoriClick() {
  OpenWindow(window::frmScadenziario_ScadenzeFornitori, ShowMode::Modal);
}

void TForm1::btnScadenziarioPagamentiClientiClick() {
  OpenWindow(window::frmScadenziario_PagamentiClienti, ShowMode::Modal);
}

void TForm1::btnScadenziarioPagamentiFornitoriClick() {
  OpenWindow(window::frmScadenziario_PagamentiFornitori, ShowMode::Modal);
}

}  // namespace shell
