#pragma once
// The staff type tables, each with its list and editor on one description
// per row: staff categories (CategoriePersonale), identity-document types
// (TipoDocumenti), staff cost types (TipologiaCostiPersonale, whose editor
// carries a renamed type into every staff cost's text) and staff deadline
// types (TipologiaScadenzePersonale). The staff forms add a type on the spot
// through the lists' spdInserisciClick() and open the editors after
// positioning the shared query.

#include "masterdata/CodeTables.h"

namespace fleet {

class TfrmCategoriePersonaleDettaglio : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmCategoriePersonaleDettaglio();
};
class TfrmTipoDocumenti : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmTipoDocumenti();
};
class TfrmTipologiaCostiPersonaleDettaglio : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmTipologiaCostiPersonaleDettaglio();

 protected:
  // The type, and its description into every staff cost of it.
  bool storeRecord() override;
};
class TfrmTipologiaScadenzaPersonale : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmTipologiaScadenzaPersonale();
};

class TfrmGrigliaCategoriePersonale : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaCategoriePersonale();

 protected:
  MasterRecordForm& recordForm() override;
};
class TfrmGrigliaTipoDocumenti : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaTipoDocumenti();

 protected:
  MasterRecordForm& recordForm() override;
};
class TfrmGrigliaTipologieCostiPersonale : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaTipologieCostiPersonale();

 protected:
  MasterRecordForm& recordForm() override;
};
class TfrmGrigliaTipologieScadenzePersonale : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaTipologieScadenzePersonale();

 protected:
  MasterRecordForm& recordForm() override;
};

inline forms::Global<TfrmCategoriePersonaleDettaglio> frmCategoriePersonaleDettaglio;
inline forms::Global<TfrmTipoDocumenti> frmTipoDocumenti;
inline forms::Global<TfrmTipologiaCostiPersonaleDettaglio> frmTipologiaCostiPersonaleDettaglio;
inline forms::Global<TfrmTipologiaScadenzaPersonale> frmTipologiaScadenzaPersonale;
inline forms::Global<TfrmGrigliaCategoriePersonale> frmGrigliaCategoriePersonale;
inline forms::Global<TfrmGrigliaTipoDocumenti> frmGrigliaTipoDocumenti;
inline forms::Global<TfrmGrigliaTipologieCostiPersonale> frmGrigliaTipologieCostiPersonale;
inline forms::Global<TfrmGrigliaTipologieScadenzePersonale> frmGrigliaTipologieScadenzePersonale;

// The statement that carries a staff cost type's description into its costs.
QString StaffCostTypeRenameSql(int costTypeId);

}  // namespace fleet
