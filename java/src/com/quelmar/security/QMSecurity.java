package com.quelmar.security;

import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.SecureRandom;
import java.util.Base64;
import javax.crypto.Cipher;
import javax.crypto.spec.GCMParameterSpec;
import javax.crypto.spec.SecretKeySpec;

/**
 * AES-256-GCM for the native game. A text is Base64 of a random 12-byte nonce, the ciphertext and the 16-byte
 * tag. The key is the 32 bytes of the key string (UTF-8). A text that does not decipher gives "" and one log
 * line that never shows the key.
 */
public final class QMSecurity {
  private static final int NONCE_SIZE = 12;
  private static final int TAG_BITS = 128;
  private static final SecureRandom random = new SecureRandom();

  private QMSecurity() {}

  public static String encryptAES256(String text, String key) {
    try {
      byte[] nonce = new byte[NONCE_SIZE];
      random.nextBytes(nonce);
      Cipher cipher = Cipher.getInstance("AES/GCM/NoPadding");
      cipher.init(Cipher.ENCRYPT_MODE, keySpec(key), new GCMParameterSpec(TAG_BITS, nonce));
      byte[] sealed = cipher.doFinal(text.getBytes(StandardCharsets.UTF_8));
      byte[] out = new byte[NONCE_SIZE + sealed.length];
      System.arraycopy(nonce, 0, out, 0, NONCE_SIZE);
      System.arraycopy(sealed, 0, out, NONCE_SIZE, sealed.length);
      return Base64.getEncoder().encodeToString(out);
    } catch (GeneralSecurityException | IllegalArgumentException | NullPointerException e) {
      System.err.println("QMSecurity: enciphering failed: " + e.getClass().getSimpleName());
      return "";
    }
  }

  public static String decryptAES256(String text, String key) {
    try {
      // Padded Base64 only, as the native side writes and accepts it, and only its one text for the bytes: the
      // decoder ignores set bits past the last byte, so a changed character could read as the same bytes.
      if (text.length() % 4 != 0) throw new IllegalArgumentException("not padded Base64");
      byte[] bytes = Base64.getDecoder().decode(text);
      if (!Base64.getEncoder().encodeToString(bytes).equals(text)) {
        throw new IllegalArgumentException("not canonical Base64");
      }
      if (bytes.length < NONCE_SIZE + TAG_BITS / 8) {
        System.err.println("QMSecurity: text too short to decipher");
        return "";
      }
      Cipher cipher = Cipher.getInstance("AES/GCM/NoPadding");
      cipher.init(Cipher.DECRYPT_MODE, keySpec(key), new GCMParameterSpec(TAG_BITS, bytes, 0, NONCE_SIZE));
      byte[] plain = cipher.doFinal(bytes, NONCE_SIZE, bytes.length - NONCE_SIZE);
      return new String(plain, StandardCharsets.UTF_8);
    } catch (GeneralSecurityException | IllegalArgumentException | NullPointerException e) {
      System.err.println("QMSecurity: text does not decipher (" + e.getClass().getSimpleName() + ")");
      return "";
    }
  }

  private static SecretKeySpec keySpec(String key) {
    byte[] bytes = key.getBytes(StandardCharsets.UTF_8);
    if (bytes.length != 32) throw new IllegalArgumentException("the key must be 32 bytes");
    return new SecretKeySpec(bytes, "AES");
  }
}
