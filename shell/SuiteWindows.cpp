#include "shell/SuiteWindows.h"

#include "accounting/AccountingWindows.h"
#include "contacts/ContactsWindows.h"
#include "einvoice/EInvoiceWindows.h"
#include "fleet/FleetWindows.h"
#include "partnerexport/PartnerExportWindows.h"
#include "partnerimport/PartnerImportWindows.h"
#include "purchases/PurchasesWindows.h"
#include "runs/RunsWindows.h"
#include "sales/SalesWindows.h"
#include "shipments/ShipmentsWindows.h"
#include "shell/CompanyData.h"
#include "shell/Options.h"
#include "shell/masterdata/Launcher.h"
#include "shell/masterdata/TypeTablesMenu.h"

using namespace Qt::StringLiterals;

namespace shell {

void RegisterSuiteWindows() {
  RegisterForm(u"frmDitta"_s, frmDitta);
  RegisterForm(u"frmOpzioni"_s, frmOpzioni);
  RegisterForm(u"frmArchivioTipologie"_s, frmArchivioTipologie);
  shipments::RegisterWindows();
  contacts::RegisterWindows();
  runs::RegisterWindows();
  partnerimport::RegisterWindows();
  partnerexport::RegisterWindows();
  purchases::RegisterWindows();
  sales::RegisterWindows();
  einvoice::RegisterWindows();
  fleet::RegisterWindows();
  accounting::RegisterWindows();
}

}  // namespace shell
