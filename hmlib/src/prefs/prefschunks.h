#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TEncrypt;

// The chunks of a preference file as a damaged copy may hold them: which headers the writer could have
// made, where the next of them lies, and whether a record deciphers as the writer enciphered it.
class TPrefsChunks {
 public:
  enum class EKind { kNone, kInstall, kUser, kValue };
  // The file's form: with checks or without (its "USER" chunks 6 or 2 bytes long), or not yet known.
  enum class EForm { kUnknown, kPlain, kChecked };

  TPrefsChunks(TEncrypt& cipher, const std::string& bytes) : mCipher(cipher), mBytes(bytes) {}

  static EKind KindOf(const char* tag);
  // The format's own reader tells the chunks apart by their first letter.
  static EKind KindByLetter(char letter);

  EForm Form() const { return mForm; }
  void SetForm(EForm form) { mForm = form; }
  // The form of most of the "USER" chunks from the offset on (the one with checks when as many are of
  // each); unknown when there are none.
  EForm VoteForm(size_t from) const;
  // The size of a whole "USER" chunk of the file's form (the smaller while it is not known).
  size_t UserChunkSize() const;

  // A length the file holds from a header at the offset and the kind allows; kNone stands for any
  // enciphered record. "USER" chunks have the length of the file's form (either while it is not known).
  bool LengthFits(EKind kind, uint64_t length, size_t offset) const;
  // A header the writer could have made: a known tag, and a length that fits.
  bool SoundHeader(size_t offset, EKind* kind, uint32_t* length) const;
  // The first sound header from the offset on, or the end.
  size_t NextSoundHeader(size_t from) const;
  // Whether a damaged chunk at the offset surely ends where its length says: the length fits the kind,
  // no sound header lies in its payload, and a chunk (or the end) follows it.
  bool EndsWhereItSays(size_t offset, EKind kind, uint64_t length) const;

  // Sound only when enciphering the plain text gives back the very bytes, padding and length included,
  // and no sound header lies among them.
  bool Decipher(size_t offset, size_t length, std::string& plain);
  // The same, whatever the enciphered bytes look like: for a record that a check vouches for, whose
  // bytes may by chance hold what looks like a chunk's header.
  bool DecipherWhole(size_t offset, size_t length, std::string& plain);
  // As the format's own reader deciphers: any pad count the record has room for, some plain text left.
  bool DecipherLikeTheFormat(size_t offset, size_t length, std::string& plain);

 private:
  // The end, or a header the format's own reader would read: named by its first letter, a length that
  // fits.
  bool ChunkFollows(size_t offset) const;

  TEncrypt& mCipher;
  const std::string& mBytes;
  EForm mForm = EForm::kUnknown;
};
