import { delay, http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { server } from '../../test/server';
import { forgetShellStores } from '../shell/store';
import { buildDeviceBlock } from './deviceBlock';
import { forgetDeviceId, getDeviceId } from './deviceId';
import { lookupLocation } from './location';

const GEO = 'http://127.0.0.1:3006/dev/geo';
const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

beforeEach(() => {
  forgetDeviceId();
  forgetShellStores();
});

describe('getDeviceId', () => {
  it('creates one identity in local storage for two calls at start, and keeps it', async () => {
    const [a, b] = await Promise.all([getDeviceId(), getDeviceId()]);
    expect(a).toMatch(UUID_V4);
    expect(b).toBe(a);
    forgetDeviceId();
    expect(await getDeviceId()).toBe(a);
    expect(JSON.parse(window.localStorage.getItem('deviceId')!)).toBe(a);
  });

  it('creates one identity in the shell store file for two calls at start', async () => {
    const bridge = installFakeBridge();
    const [a, b] = await Promise.all([getDeviceId(), getDeviceId()]);
    expect(b).toBe(a);
    expect(bridge.files.get('device.json')?.get('deviceId')).toBe(a);
    expect(bridge.calls.filter((c) => c.command === 'plugin:store|load')).toEqual([
      { command: 'plugin:store|load', args: { path: 'device.json', options: {} } },
    ]);
    expect(bridge.calls.filter((c) => c.command === 'plugin:store|set')).toHaveLength(1);
    expect(window.localStorage.getItem('deviceId')).toBeNull();
  });

  it('reuses the identity already in the shell store', async () => {
    const id = '0b7f8f9e-3c1d-4a8b-9f2e-1234567890ab';
    installFakeBridge({ 'device.json': { deviceId: id } });
    expect(await getDeviceId()).toBe(id);
  });

  it('lets a store failure reach the caller and tries again next time', async () => {
    window.__LUMORA_BRIDGE__ = { invoke: () => Promise.reject('store unavailable') };
    await expect(getDeviceId()).rejects.toThrow('store unavailable');
    forgetShellStores();
    installFakeBridge();
    expect(await getDeviceId()).toMatch(UUID_V4);
  });
});

describe('lookupLocation', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    [
      'city and country',
      () => HttpResponse.json({ status: 'success', city: 'Hà Nội', country: 'Vietnam' }),
      'Hà Nội, Vietnam',
    ],
    [
      'country only',
      () => HttpResponse.json({ status: 'success', city: '', country: 'Vietnam' }),
      'Vietnam',
    ],
    ['nothing usable', () => HttpResponse.json({ status: 'success' }), null],
    ['status fail', () => HttpResponse.json({ status: 'fail', city: 'X', country: 'Y' }), null],
    [
      'non-2xx',
      () => HttpResponse.json({ status: 'success', country: 'Y' }, { status: 503 }),
      null,
    ],
    ['not JSON', () => new HttpResponse('<html>', { status: 200 }), null],
    ['transport failure', () => HttpResponse.error(), null],
  ])('%s', async (_name, reply, expected) => {
    let asked = '';
    server.use(
      http.get(`${GEO}/json/`, ({ request }) => {
        asked = new URL(request.url).search;
        return reply();
      }),
    );
    expect(await lookupLocation()).toBe(expected);
    expect(asked).toBe('?fields=status,city,country');
  });

  it('gives up with null when the service does not answer in time', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    server.use(
      http.get(`${GEO}/json/`, async () => {
        await delay('infinite');
        return HttpResponse.json({ status: 'success', country: 'late' });
      }),
    );
    const pending = lookupLocation();
    await vi.advanceTimersByTimeAsync(3000);
    expect(await pending).toBeNull();
  });

  it('builds the device block with location null when the lookup fails', async () => {
    server.use(http.get(`${GEO}/json/`, () => HttpResponse.error()));
    const block = await buildDeviceBlock();
    expect(block).toEqual({
      deviceType: 'desktop',
      deviceName: 'Lumora Learning Desktop',
      deviceId: await getDeviceId(),
      location: null,
    });
  });
});
