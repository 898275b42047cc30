import type { ComponentProps } from 'react';
import { mediaSrc } from '../shell/mediaSrc';

export type MediaImageProps = Omit<ComponentProps<'img'>, 'src'> & {
  /** A media address as the service gave it; nothing is shown without one. */
  src: string | null | undefined;
};

/** A picture from the service or its CDN, loaded the way the engine can reach it. */
export function MediaImage({ src, alt = '', ...props }: MediaImageProps) {
  const address = mediaSrc(src);
  if (!address) return null;
  return <img src={address} alt={alt} {...props} />;
}
