-- The delivery types the partners' files name, by the id their layouts store
-- in the shipments: an ordinary delivery, one on a fixed day, an express
-- one, one by a given date, one from a given date on, and one the consignee
-- is told of by telephone first.
INSERT INTO TipologiaConsegne (Id, Descrizione) VALUES (1, 'Normale');
INSERT INTO TipologiaConsegne (Id, Descrizione) VALUES (2, 'Tassativa');
INSERT INTO TipologiaConsegne (Id, Descrizione) VALUES (3, 'Espresso');
INSERT INTO TipologiaConsegne (Id, Descrizione) VALUES (4, 'Entro la data');
INSERT INTO TipologiaConsegne (Id, Descrizione) VALUES (5, 'Dalla data');
INSERT INTO TipologiaConsegne (Id, Descrizione) VALUES (6, 'Preavviso telefonico');
