export { ApiError, isApiError, NETWORK_ERROR_MESSAGE } from './ApiError';
export { request, requestText, type RequestOptions } from './request';
export { buildQuery, type QueryValue } from './buildQuery';
export { errorMessage, translateServiceMessage } from './translate';
export { refreshAccessToken } from './tokenRefresh';
export { getServiceBaseUrl, setServiceBaseUrl } from './transport';
