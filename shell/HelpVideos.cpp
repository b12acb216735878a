/*
 * Lists the help videos and opens one, preferring a local file to the web page. PlayHelpVideo
 * passes a file name to HelpVideoUrl, which looks in the programs' folder and otherwise builds a
 * web address on top of VideoPageAddress. Only the list is kept between calls, so a video file or
 * setting added while the program runs counts from the next click.
 */
#include "shell/HelpVideos.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// The four texts fill HelpVideo by position. They all have the same type, so a swapped pair would
// still compile.
HelpVideo video(const char16_t* group, const char16_t* button, const char16_t* caption, const char16_t* file) {
  return {QString::fromUtf16(group), QString::fromUtf16(button), QString::fromUtf16(caption), QString::fromUtf16(file)};
}

}  // namespace

// Built on the first call; the reference stays valid for the rest of the run. Entries of one group
// stand together, and button numbers do not follow the order. Captions repeat between groups
// ("Fatture", "Note credito"), so the button name, not the caption, tells two videos apart.
const QList<HelpVideo>& HelpVideos() {
  static const QList<HelpVideo> videos = {
      video(u"Generale", u"BitBtn2", u"Introduzione", u"Velmora_Spedizionieri_Introduzione.mp4"),
      video(u"Generale", u"BitBtn6", u"Griglie", u"Griglie.mp4"),
      video(u"Generale", u"BitBtn7", u"Archivio clienti", u"Velmora_Spedizionieri_Archivio_Clienti.mp4"),
      video(u"Generale", u"BitBtn8", u"Importazione tracciati",
            u"Velmora_Spedizionieri_Importazione_tracciati_record.mp4"),
      video(u"Generale", u"BitBtn16", u"Scadenziario", u"Scadenziario.mp4"),
      video(u"Generale", u"BitBtn17", u"Stampe", u"Stampe.mp4"),
      video(u"Generale", u"BitBtn18", u"Storico", u"Storico.mp4"),
      video(u"Generale", u"BitBtn19", u"Utility", u"Utility.mp4"),
      video(u"Generale", u"BitBtn27", u"Utilizzo reports", u"Stampe_Reports.mp4"),
      video(u"Generale", u"BitBtn3", u"Gestione spedizioni", u"Velmora_Spedizionieri_Spedizioni.mp4"),
      video(u"Generale", u"BitBtn28", u"Rondavo", u"Velmora_Rondavo.mp4"),
      video(u"Generale", u"BitBtn29", u"Verifiche mensili", u"Velmora_Spedizioni_Calvessa.mp4"),
      video(u"Attività", u"BitBtn9", u"Avvisi clienti", u"Attivita_Avvisi_clienti.mp4"),
      video(u"Attività", u"BitBtn10", u"Calendario", u"Attivita_Calendario.mp4"),
      video(u"Attività", u"BitBtn11", u"Chiusura iva", u"Attivita_Chiusura_Iva.mp4"),
      video(u"Attività", u"BitBtn12", u"Esportazioni", u"Attivita_Esportazioni.mp4"),
      video(u"Attività", u"BitBtn13", u"Fatturazione elettronica estesa",
            u"Attivita_Fatturazione_Elettronica_Estesa.mp4"),
      video(u"Attività", u"BitBtn14", u"Prima nota", u"Attivita_PrimaNota.mp4"),
      video(u"Attività", u"BitBtn15", u"Opzioni", u"Velmora_Spedizionieri_Opzioni.mp4"),
      video(u"Attività", u"BitBtn1", u"Calcolo competenze spedizioni",
            u"Velmora_Spedizionieri_Spedizioni_calcolo_competenze.mp4"),
      video(u"Attività", u"BitBtn5", u"Competenze giacenze", u"Velmora_Spedizionieri_Giacenze_calcolo_competenze.mp4"),
      video(u"Attività", u"BitBtn22", u"Competenze contrassegni",
            u"Velmora_Spedizionieri_Contrassegni_calcolo_competenze.mp4"),
      video(u"Attività", u"BitBtn4", u"Distinte di uscita", u"Velmora_Spedizionieri_Distinte_Uscita.mp4"),
      video(u"Attività", u"BitBtn23", u"Mappa spedizioni", u"Velmora_Spedizionieri_Mappe.mp4"),
      video(u"Attività", u"BitBtn30", u"Zone di consegna", u"Velmora_ZoneConsegna.mp4"),
      video(u"Documenti clienti", u"BitBtn20", u"Fatture", u"Velmora_Spedizionieri_Documenti_Clienti_Fatture.mp4"),
      video(u"Documenti clienti", u"BitBtn21", u"Note credito", u"Documenti_Clienti_Note_Credito.mp4"),
      video(u"Documenti fornitori", u"BitBtn24", u"Fatture", u"Documenti_Fornitori_Fatture.mp4"),
      video(u"Documenti fornitori", u"BitBtn25", u"Importazione automatica xml",
            u"Documenti_Fornitori_Importa_fattura_elettronica_xml.mp4"),
      video(u"Documenti fornitori", u"BitBtn26", u"Note credito", u"Documenti_Fornitori_NoteCredito.mp4"),
  };
  return videos;
}

QString VideoPageAddress(const QString& programsFolder) {
  const QString path = QDir(programsFolder).filePath(QString::fromUtf16(core::kDeploymentSettingsFileName));
  QString address;
  // A missing key reads as an empty text and a value of blanks is trimmed to one, so both end at
  // the default just like a missing file.
  if (QFileInfo(path).isFile())
    address = QSettings(path, QSettings::IniFormat).value(QString::fromUtf16(kVideoAddressKey)).toString().trimmed();
  return address.isEmpty() ? QString::fromUtf16(kDefaultVideoAddress) : address;
}

QUrl HelpVideoUrl(const QString& fileName, const QString& programsFolder) {
  const QString local = QDir(programsFolder).filePath(fileName);
  if (QFileInfo(local).isFile()) return QUrl::fromLocalFile(local);
  // For Griglie.mp4 this appends "?Video=/Video/Griglie.mp4" to the address as it stands, so the
  // configured address must not carry a query part already. The listed file names hold only plain
  // letters, digits, underscores and a dot, so they need no escaping.
  return QUrl(VideoPageAddress(programsFolder) + u"?Video=/Video/"_s + fileName);
}

void PlayHelpVideo(const QString& fileName) { OpenWithAssociatedProgram(HelpVideoUrl(fileName)); }

}  // namespace shell
