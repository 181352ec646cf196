/* Ed25519 signatures (RFC 8032, plain variant) and X25519 key agreement (RFC 7748).
 * Internal to the library. */
#ifndef UPLINK_CURVE25519_H
#define UPLINK_CURVE25519_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void ed25519_public_key(uint8_t pub[32], const uint8_t seed[32]);
/* sig must not overlap msg or pub */
void ed25519_sign(uint8_t sig[64], const uint8_t seed[32], const uint8_t pub[32], const uint8_t *msg, uint32_t len);
/* 1 when valid, 0 otherwise. Rejects S >= L and public keys that are no canonical point encoding. */
int ed25519_verify(const uint8_t sig[64], const uint8_t pub[32], const uint8_t *msg, uint32_t len);

/* u = (1 + y) / (1 - y); 0 on success, -1 (output zeroed) when edpub is no canonical point */
int ed25519_pk_to_x25519(uint8_t xpub[32], const uint8_t edpub[32]);
void ed25519_sk_to_x25519(uint8_t xpriv[32], const uint8_t seed[32]);

/* X25519(priv, peer). 0 on success; -1 when the shared secret is all zero (peer of small order),
 * in which case out holds zeros and must not be used. */
int x25519_shared(uint8_t out[32], const uint8_t priv[32], const uint8_t peer[32]);
void x25519_public(uint8_t out[32], const uint8_t priv[32]);

#ifdef __cplusplus
}
#endif

#endif
