#pragma once
// The secrets kept in the shared archive: the administrator password as a
// hash (below), the passwords of outside services encrypted (further down).
//
// The administrator password of opzioni.PasswordAmministratore, kept as a
// salted, iterated SHA-256 hash and never as the password itself:
//   "sha256i$<iterations>$<salt, base64>$<hash, base64>"
// The hash is SHA-256 of salt + password (UTF-8), then SHA-256 of the
// previous hash + salt + password, iterations times in all. An empty stored
// value means that there is no password.
//
// The password box turns a typed apostrophe into the acute accent "´", so
// both are the same character here: a password set with either is entered
// with either.

#include <QString>

namespace core {

inline constexpr char16_t kAdminPasswordScheme[] = u"sha256i";
inline constexpr int kAdminPasswordIterations = 50000;

// The stored form of a password, with a fresh random salt; "" for "".
QString HashAdminPassword(const QString& password);

// Whether the stored form is a hash of this scheme (as opposed to a value
// written in the clear by an older program).
bool IsAdminPasswordHash(const QString& stored);

// Whether the entered password opens the stored value: always when the
// stored value is empty. A stored value that is not a hash of this scheme
// (an archive written before passwords were hashed) is compared as the
// password itself, so that such an archive keeps opening; the caller then
// stores its hash in its place.
bool CheckAdminPassword(const QString& entered, const QString& stored);

// Passwords that a program needs back in full to log in elsewhere (the
// online database, the mail server) are kept in the shared archive
// encrypted, never in the clear:
//   "v1:" base64(iv | tag | ciphertext)
// AES-256-GCM with a fresh random 12-byte IV per value and a 16-byte tag,
// over the UTF-8 text. The key is not in the archive: it is 32 random bytes,
// base64 under the key "Chiave" of the group "Sicurezza" of the deployment
// settings "velmora.ini" in the programs' folder, so every workstation that
// shares an archive needs the same settings file. The key is created the
// first time a secret is encrypted on a workstation without one, in a file
// readable by its owner only, once even when several programs need it at
// the same moment. The programs' folder is core::ProgramsFolder().

inline constexpr char16_t kSecretScheme[] = u"v1:";
inline constexpr char16_t kSecretKeySetting[] = u"Sicurezza/Chiave";

// The message that a caller shows when a stored secret does not decrypt:
// the settings file of this workstation holds another key (or none).
inline constexpr char16_t kSecretUnreadableMessage[] =
    u"La password salvata nell'archivio non si può leggere con la chiave di velmora.ini di questa "
    u"postazione: copiare velmora.ini dalla postazione su cui è stata salvata, oppure digitare di "
    u"nuovo la password.";

// The stored form of a secret; "" for "". Creates the key when this
// workstation has none. Throws FileError when the key is missing and cannot
// be written, or is present but is not a key.
QString EncryptSecret(const QString& plain);

// Whether a stored value is a secret of this scheme (as opposed to one
// written in the clear by an older program).
bool IsEncryptedSecret(const QString& stored);

// The secret of a stored value; "" for "". A value written in the clear by
// an older program is returned as it is. A value of this scheme that does
// not decrypt (another workstation's key, no key, a damaged value) gives ""
// and sets *ok to false, so that the caller can tell the user
// (kSecretUnreadableMessage); it never throws.
QString DecryptSecret(const QString& stored, bool* ok = nullptr);

// What a password box leaves in its field: the typed text encrypted; with an
// empty box the stored value, encrypted when an older program wrote it in the
// clear, else unchanged.
QString SecretToStore(const QString& typed, const QString& stored);

}  // namespace core
