#pragma once
// The Italian reading of why an XML file could not be read, for the messages
// of the windows that load one (the parser's own texts are English). Only for
// libraries that read XML, which link the parser themselves.

#include <QString>
#include <pugixml.hpp>

namespace core {

inline QString XmlParseFaultText(const pugi::xml_parse_result& result) {
  switch (result.status) {
    case pugi::status_ok: return QStringLiteral("nessun errore");
    case pugi::status_file_not_found: return QStringLiteral("file non trovato");
    case pugi::status_io_error: return QStringLiteral("errore di lettura del file");
    case pugi::status_out_of_memory: return QStringLiteral("memoria insufficiente");
    case pugi::status_no_document_element: return QStringLiteral("nessun elemento nel documento");
    case pugi::status_bad_pi: return QStringLiteral("dichiarazione o istruzione di elaborazione non valida");
    case pugi::status_bad_comment: return QStringLiteral("commento non valido");
    case pugi::status_bad_cdata: return QStringLiteral("sezione CDATA non valida");
    case pugi::status_bad_doctype: return QStringLiteral("dichiarazione DOCTYPE non valida");
    case pugi::status_bad_pcdata: return QStringLiteral("testo non valido");
    case pugi::status_bad_start_element: return QStringLiteral("tag di apertura non valido");
    case pugi::status_bad_attribute: return QStringLiteral("attributo non valido");
    case pugi::status_bad_end_element: return QStringLiteral("tag di chiusura non valido");
    case pugi::status_end_element_mismatch: return QStringLiteral("tag di apertura e di chiusura non corrispondenti");
    default: return QStringLiteral("struttura XML non riconosciuta");
  }
}

}  // namespace core
