#pragma once

#include <memory>

class TSoundData;

// Where a stream's samples come from.
class TStreamSpooler {
 public:
  virtual ~TStreamSpooler() = default;
  // Fills count bytes of destination from the position on (zeros after the end) and sets *delivered to
  // the bytes taken from the sound. With loop, the end wraps round to the start. False when the end was
  // hit without loop, or there is nothing to read.
  virtual bool StreamToBuffer(int count, void* destination, unsigned* delivered, bool loop) = 0;
  virtual void SetPosition(float seconds) = 0;
  virtual float GetLength() = 0;
  virtual void Reset() {}
};

// Reads a sound's decoded samples in memory. Holds the data weakly: a released sound reads as nothing.
class TMemSpooler : public TStreamSpooler {
 public:
  explicit TMemSpooler(const std::shared_ptr<TSoundData>& data) : mData(data) {}

  bool StreamToBuffer(int count, void* destination, unsigned* delivered, bool loop) override;
  void SetPosition(float seconds) override;
  float GetLength() override;
  void Reset() override { mPosition = 0; }

  std::shared_ptr<TSoundData> GetSoundData() const { return mData.lock(); }
  int GetPosition() const { return mPosition; }

 private:
  std::weak_ptr<TSoundData> mData;
  int mPosition = 0;  // a byte offset into the samples
};
