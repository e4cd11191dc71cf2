#pragma once
// CKpDict: the general keyed container, from interned strings to reference-counted objects. It
// carries preferences, look and effect parameters, dialog values, export options, property-list
// values, and every script object literal handed to native code.
//
// Keys are interned CKpStrings compared by identity, never by text (interning makes that
// correct). By default the entries are kept in ascending order of the key objects' addresses and
// found by bisection; a dictionary switched to unsorted mode keeps insertion order and searches
// linearly. A null value is stored like any other: the key is then present.
//
// Typed values are stored as strings of fixed text forms (see the setters) and read back
// through the root conversions or the string parsers, so a value read from a file, set by a
// script or set by a typed setter reads back the same way.
//
// A dictionary takes no lock; callers that share one between threads guard it themselves (every
// call: a large sorted dictionary puts new entries in order only when positions are read).

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/SmallBlocks.h"
#include "base/FloatRect.h"
#include "platform/MacTypes.h"
#include "plugins/runtime/VekClassID.h"
#include "base/script/CKpJsObject.h"

class CKpString;
class CXMLData;
class IEnumeration;

class CKpDict : public CKpJsObject {
 public:
  // Empty and sorted, with room for `capacity` entries; EBadParam for a negative capacity or one
  // above the collection limit. The growth argument is accepted and not used: a dictionary
  // always grows to exactly the size it needs.
  CKpDict();
  explicit CKpDict(int32_t capacity, int16_t unusedGrowBy = 1);
  ~CKpDict() override;

  // An argument of a native that must be a dictionary, retained; EBadParamType naming the
  // argument when it is missing or of another class.
  static P<CKpDict> Cast(CKpObject* argument, const char* argumentName);

  // Script property hooks: the keys as property names (EInternalError as soon as one is not a
  // script identifier), and entry access by remote-protocol records.
  virtual P<IEnumeration> EnumerateProperties();
  // The record "dict" with one child per entry in entry order: the value's record with the
  // attribute "key". The slot receives this dictionary. EVekErr(kEBadNesting) for a dictionary
  // that contains itself.
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;
  // The value's record after its script objects have been pinned, or "void" when none.
  virtual CXMLData GetPropertyXml(const CXMLData& name);
  virtual void SetPropertyXml(const CXMLData& name, const CXMLData& value);
  // Entry access by name: the name's string form must be a script identifier (EInternalError
  // otherwise, nothing changed).
  virtual P<CKpObject> GetPropertyValue(CKpObject* name);
  virtual void SetPropertyValue(CKpObject* name, CKpObject* value);

  // Sets the mode flag only; entries are not reordered, so a dictionary is switched to unsorted
  // mode when it is new or about to be reordered with SwapEntries.
  virtual void SetSorted(bool sorted);
  // Exchanges two whole entries, ignoring the sort order (unsorted dictionaries only);
  // EArrayIndexOutOfBounds unless both indices are below Count().
  virtual void SwapEntries(int32_t i, int32_t j);

  // The value, retained; null when there is no entry.
  virtual P<CKpObject> GetValue(CKpObject* key);
  // Replaces the key's value (the entry keeps its place) or inserts a new entry. EBadParam for
  // a null key. A failure leaves the dictionary as it was.
  virtual void SetValue(CKpObject* key, CKpObject* value);
  // The same, taking the caller's references instead of retaining new ones: afterwards both
  // arguments are empty (a replaced entry keeps its own key, and the one passed is released).
  // When it throws, both are left as they were.
  virtual void SetValueTaking(P<CKpObject>&& key, P<CKpObject>&& value);
  virtual bool Contains(CKpObject* key);
  // Removes the key's entry; nothing when there is none.
  virtual void Remove(CKpObject* key);
  // Releases every entry; the reserved capacity stays.
  virtual void Clear();
  // Enumerations over new vectors of the keys or values (a null value as a null item) in entry
  // order at the time of the call.
  virtual P<IEnumeration> Keys();
  virtual P<IEnumeration> Values();
  virtual int32_t Count() const;
  // -1 when the key has no entry.
  virtual int32_t IndexOfKey(CKpObject* key);
  // Retained; EArrayIndexOutOfBounds unless 0 <= index < Count().
  virtual P<CKpObject> KeyAt(int32_t index) const;
  virtual P<CKpObject> ValueAt(int32_t index) const;
  // A new plain dictionary with the same mode and entries (keys and values shared).
  virtual P<CKpDict> Copy() const;
  // Copy, then every CVector value replaced by its DeepCopyVector and every CKpDict value by its
  // DeepCopy, recursively; other values stay shared. A collection met again below itself is
  // replaced by its copy, so cycles are kept instead of followed for ever.
  virtual P<CKpDict> DeepCopy() const;

  // Typed getters: an absent key (or a null value) gives 0, 0.0, false, (0, 0), 16 zero bytes
  // and 0xFFFFFF00; GetString gives null. Points, class identifiers and colours are read only
  // from string values.
  virtual P<CKpString> GetString(CKpObject* key);
  virtual int32_t GetLong(CKpObject* key);
  virtual double GetDouble(CKpObject* key);
  virtual bool GetBool(CKpObject* key);
  virtual FloatPoint GetPoint(CKpObject* key);
  virtual VekClassID GetClassID(CKpObject* key);
  virtual uint32_t GetColor(CKpObject* key);
  // Typed setters: decimal text, "%.18g", the shared "true" or "false", "%.18g %.18g", the
  // braced class identifier (EBadParam for a null one) and the hash colour form.
  virtual void SetString(CKpObject* key, CKpString* value);
  virtual void SetLong(CKpObject* key, int32_t value);
  virtual void SetDouble(CKpObject* key, double value);
  virtual void SetBool(CKpObject* key, bool value);
  virtual void SetPoint(CKpObject* key, FloatPoint value);
  virtual void SetClassID(CKpObject* key, const VekClassID* value);
  virtual void SetColor(CKpObject* key, uint32_t value);
  // SetValue for every entry of the other dictionary, in its order; values are shared. Nothing
  // for null or this dictionary.
  virtual void MergeFrom(CKpDict* other);

  // The same with a NUL-terminated key text, interned on each call: code that looks a key up
  // often keeps the key's string instead.
  virtual void SetValue(const UniChar* key, CKpObject* value);
  virtual void SetString(const UniChar* key, CKpString* value);
  virtual void SetLong(const UniChar* key, int32_t value);
  virtual void SetBool(const UniChar* key, bool value);
  virtual void SetDouble(const UniChar* key, double value);
  virtual void SetColor(const UniChar* key, uint32_t value);
  virtual void SetPoint(const UniChar* key, FloatPoint value);
  virtual void SetClassID(const UniChar* key, const VekClassID* value);
  virtual P<CKpObject> GetValue(const UniChar* key);
  virtual P<CKpString> GetString(const UniChar* key);
  virtual int32_t GetLong(const UniChar* key);
  virtual bool GetBool(const UniChar* key);
  virtual double GetDouble(const UniChar* key);
  virtual uint32_t GetColor(const UniChar* key);
  virtual FloatPoint GetPoint(const UniChar* key);
  virtual VekClassID GetClassID(const UniChar* key);

  // The dictionary as a script object literal; EInternalError when a key is not a script
  // identifier, EVekErr(kEBadNesting) for a dictionary that contains itself.
  virtual P<CKpString> ToSourceText() const;

  bool Contains(const UniChar* key);
  void Remove(const UniChar* key);

  // Room for `count` entries; SetCount truncates to `count` entries or appends entries with a
  // null key and a null value. Both EBadParam beyond the collection limit.
  void Reserve(int32_t count);
  void SetCount(int32_t count);

  bool IsSorted() const { return sorted; }
  // The room reserved, as the growth rule above defines it; the storage behind it may be larger.
  int32_t Capacity() const { return capacity; }

  P<CKpString> ToString() const override;

 private:
  struct Entry {
    P<CKpObject> key;
    P<CKpObject> value;  // declared after the key: destroyed first
  };
  // Where the key's entry is, or where it would be inserted.
  struct Place {
    size_t index;
    bool found;
  };

  // From this many entries on, keys are found through a hash index, and a sorted dictionary
  // appends new entries and sorts them in only when positions are read (Settle).
  static constexpr size_t kIndexedFrom = 32;
  static constexpr int32_t kNoEntry = -1;

  Place FindEntry(const CKpObject* key) const;
  // SetValue's work, with each argument a plain pointer (retained when stored) or an owning
  // pointer (moved in, and only once nothing can fail any more).
  template <typename Key, typename Value>
  void Store(Key&& key, Value&& value);
  void EnsureCapacity(size_t count);
  // Puts the appended entries of a sorted dictionary in order.
  void Settle() const;
  bool Indexed() const { return !index.empty(); }
  // The index slot of the key: where its position is, or the empty slot where it would go.
  size_t IndexSlot(const CKpObject* key) const;
  // Makes the index over every entry anew (or drops it below kIndexedFrom entries or while null
  // keys are stored).
  void RebuildIndex() const;

  bool sorted = true;
  // Kept in the small-block store, as most dictionaries are small and many are made at once.
  mutable std::vector<Entry, small_blocks::Allocator<Entry>> entries;
  // Entries before this position are in key order; those after it were appended (sorted mode
  // with an index only).
  mutable size_t settled = 0;
  // Open addressing over the key addresses: entry positions, kNoEntry in empty slots; empty
  // while the dictionary is small.
  mutable std::vector<int32_t> index;
  int32_t capacity = 0;
  bool nullKeys = false;  // SetCount added entries with no key
  int16_t growBy = 1;
};

// A new empty dictionary; EOutOfMem when it cannot be allocated.
P<CKpDict> NewDict();
