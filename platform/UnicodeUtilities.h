#pragma once
// Unicode Utilities: the default collation comparison, and the equivalence key behind it.
//
// Two texts are equivalent under a set of collation options exactly when their equivalence
// keys are equal, so a table that hashes the key finds every text the comparison would merge.
// The key: full-width and half-width forms folded to their ordinary forms (width-insensitive),
// case folded (case-insensitive), canonical decomposition (composition-insensitive, and always
// when diacritics are ignored), non-spacing marks dropped (diacritic-insensitive), and
// punctuation dropped unless it is significant. Nothing else is ignored: control and
// zero-width characters stay significant.

#include "platform/MacTypes.h"

enum : OptionBits {
  kUCCollateComposeInsensitiveMask = 1u << 1,
  kUCCollateWidthInsensitiveMask = 1u << 2,
  kUCCollateCaseInsensitiveMask = 1u << 3,
  kUCCollateDiacritInsensitiveMask = 1u << 4,
  kUCCollatePunctuationSignificantMask = 1u << 15,
};

// `order` compares the two equivalence keys unit by unit (-1, 0 or 1).
EMBERPLATFORM_API OSStatus UCCompareTextDefault(OptionBits options, const UniChar* text1,
                                                UniCharCount length1, const UniChar* text2,
                                                UniCharCount length2, Boolean* equivalent,
                                                SInt32* order);

// The equivalence key of a text under the options. Plain ASCII text without punctuation
// concerns is its own key; callers may skip the call for it (see UCTextIsOwnEquivalenceKey).
EMBERPLATFORM_API OSStatus UCGetEquivalenceKey(OptionBits options, const UniChar* text,
                                               UniCharCount length, WideString* key);

// True when the text is its own key under the options (all units below 0x80, and either the
// options keep case and punctuation or the text holds no letters or punctuation they change).
EMBERPLATFORM_API Boolean UCTextIsOwnEquivalenceKey(OptionBits options, const UniChar* text,
                                                    UniCharCount length);
