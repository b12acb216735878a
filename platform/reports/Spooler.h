#pragma once
// What the print spooler says of a queue and of the job last handed to it.
// Qt hands a job to the spooler and drops the spooler's answer, so the
// report layer asks the spooler itself before and after.

#include <QString>

namespace reports {

// Why the spooler will not take a job for the printer now ("" when it
// will): the queue refuses jobs, or is unknown to the spooler. Also marks
// the start of a job for spoolerJobRefusal().
QString spoolerRefusal(const QString& printerName);

// The spooler's refusal of the last job handed to it since
// spoolerRefusal(), in its own words; "" when it took the job.
QString spoolerJobRefusal();

}  // namespace reports
