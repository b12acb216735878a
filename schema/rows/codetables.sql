-- The pallet kinds and the anomaly kinds a new office starts with; each list
-- can be changed and added to in "Tipologie".
INSERT INTO TipologiaBancali (Id, Descrizione) VALUES (1, 'EPAL 80x120');
INSERT INTO TipologiaBancali (Id, Descrizione) VALUES (2, 'Industriale 100x120');
INSERT INTO TipologiaBancali (Id, Descrizione) VALUES (3, 'Mezzo bancale 60x80');
INSERT INTO TipologiaBancali (Id, Descrizione) VALUES (4, 'A perdere');
INSERT INTO TipologiaBancali (Id, Descrizione) VALUES (5, 'Fuori misura');

INSERT INTO TipologiaAnomalie (Id, Descrizione) VALUES (1, 'Merce danneggiata');
INSERT INTO TipologiaAnomalie (Id, Descrizione) VALUES (2, 'Merce mancante');
INSERT INTO TipologiaAnomalie (Id, Descrizione) VALUES (3, 'Collo mancante');
INSERT INTO TipologiaAnomalie (Id, Descrizione) VALUES (4, 'Imballo danneggiato');
INSERT INTO TipologiaAnomalie (Id, Descrizione) VALUES (5, 'Merce bagnata');
INSERT INTO TipologiaAnomalie (Id, Descrizione) VALUES (6, 'Destinatario assente');
INSERT INTO TipologiaAnomalie (Id, Descrizione) VALUES (7, 'Indirizzo errato o incompleto');
INSERT INTO TipologiaAnomalie (Id, Descrizione) VALUES (8, 'Rifiutata dal destinatario');

-- A shipment's first hold takes the kind 1, its second the kind 2, and so on.
INSERT INTO TipologiaGiacenza (Id, Codice, Descrizione) VALUES (1, 'G1', 'Prima giacenza');
INSERT INTO TipologiaGiacenza (Id, Codice, Descrizione) VALUES (2, 'G2', 'Seconda giacenza');
INSERT INTO TipologiaGiacenza (Id, Codice, Descrizione) VALUES (3, 'G3', 'Terza giacenza');
