#pragma once
// The help videos of the main window's tab "Video": each plays its ".mp4"
// file of the programs' folder with the desktop's associated program or,
// when the file is missing, opens the same video on the maker's video page,
// whose address is the setting "Aiuto/IndirizzoVideo" of "velmora.ini".

#include "core/Deployment.h"
#include "masterdata/Launcher.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

namespace shell {

struct HelpVideo {
  QString group;    // caption of the group box
  QString button;   // component name
  QString caption;
  QString fileName;
};

// The videos in the order of the tab.
const QList<HelpVideo>& HelpVideos();

inline constexpr char16_t kVideoAddressKey[] = u"Aiuto/IndirizzoVideo";
inline constexpr char16_t kDefaultVideoAddress[] = u"https://www.example.com/";

// The address of the maker's video page from the settings file of the
// folder; the default when the file or the key is missing or empty.
QString VideoPageAddress(const QString& programsFolder = core::ProgramsFolder());

// Where a video is played from: the file of the programs' folder when it
// exists, else the video page followed by "?Video=/Video/" and the file name.
QUrl HelpVideoUrl(const QString& fileName, const QString& programsFolder = core::ProgramsFolder());

// A video button: plays the video; the result of the open is ignored.
void PlayHelpVideo(const QString& fileName);

}  // namespace shell
